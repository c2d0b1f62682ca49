/*
 * Decides how search hits look and read: icon, colour and word for each kind, then the title, date
 * and project line of a hit. HitModel holds the results of one search and replaces them as a
 * whole. HitDelegate paints a row straight from that model's hits instead of asking for roles, so
 * it has to be used with the model it was given. Fonts and tinted icons are kept between paints,
 * as each visible row needs them again.
 */
#include "screens/search/search_hits.h"

#include "widgets/icons.h"
#include "services/settings_controllers.h"
#include "services/timeline.h"
#include "services/translations.h"
#include "widgets/theme.h"
#include "widgets/top_bar.h"

#include <QLocale>
#include <QPainter>
#include <QPainterPath>

namespace searchui {

using search::Kind;

namespace {
// The look of each kind, in the order of search::Kind.
struct Look {
    const char* icon;
    QRgb color;
    // A translation key and not the word itself; it is looked up on each call, so the chip follows
    // a change of language.
    const char* chipKey;
};
// look() uses the kind's number as the index without checking it, so a new kind needs its entry
// here at the same position.
constexpr Look kLooks[] = {
    {"folder", ui::kGold, "newProjectTitle"}, {"calendar", 0xFF2196F3, "event"}, {"photo", 0xFF9C27B0, "photo"},
    {"document", 0xFFF44336, "doc"},          {"audio", 0xFFFF9800, "audio"},   {"video", 0xFF009688, "video"},
    {"note", 0xFFFFA000, "note"},
};
const Look& look(Kind kind) { return kLooks[static_cast<int>(kind)]; }
}  // namespace

QString iconName(Kind kind) { return QLatin1String(look(kind).icon); }

QIcon icon(const QString& name, const QColor& color, int size) {
    return ui::icon(name, color, size);
}

// fromRgba() takes the alpha from the top byte, where FF means opaque; the plain QColor
// constructor for a QRgb would ignore that byte.
QColor color(Kind kind) { return QColor::fromRgba(look(kind).color); }

QString chipText(Kind kind) { return T::get(look(kind).chipKey); }

QString shownTitle(const search::Hit& hit) {
    // A hit marked this way shows the word for its kind, translated at the moment of display, in
    // place of the stored title.
    if (!hit.titleIsKindWord) return hit.title;
    return chipText(hit.kind);
}

// Gives the day in the app's language, so 5 March 2024 reads "05 Mar 2024" in English. Empty or
// unreadable text gives an empty string, and paint() then leaves out the calendar icon as well.
QString formatDate(const QString& text) {
    if (text.isEmpty()) return {};
    const QDateTime d = timeline::readDate(text);
    if (!d.isValid()) return {};
    return QLocale(languageController().locale()).toString(d.date(), QStringLiteral("dd MMM yyyy"));
}

// A project named "House" stays "House", or becomes "House · " plus the badge word if its id is
// among the archived ones.
QString projectLine(const search::Hit& hit, const QSet<QString>& archivedIds) {
    if (!archivedIds.contains(hit.projectId)) return hit.projectName;
    return hit.projectName + QStringLiteral(" · ") + T::get("archivedBadge");
}

// ---------------------------------------------------------------- model

void HitModel::setResults(search::Results results) {
    // The results may change only between these two calls: views drop their old indexes and ask
    // for the row count again after the reset.
    beginResetModel();
    results_ = std::move(results);
    endResetModel();
}

// The list is flat: a valid parent is itself a row and has no children.
int HitModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : results_.size(); }

QVariant HitModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= results_.size()) return {};
    // Screen readers get the same title that is painted, including the kind's word where it stands
    // in.
    if (role == Qt::DisplayRole || role == Qt::AccessibleTextRole) return shownTitle(results_.at(index.row()));
    if (role == Qt::UserRole) return search::kindName(results_.at(index.row()).kind);
    return {};
}

// ---------------------------------------------------------------- delegate

HitDelegate::HitDelegate(const HitModel* model, QObject* parent) : QStyledItemDelegate(parent), model_(model) {}

// The height is the same for each row whatever the text. The screen passes the same constant to
// the list, and the two have to agree.
QSize HitDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex&) const {
    return QSize(option.rect.width(), kRowHeight);
}

const QPixmap& HitDelegate::pixmap(const QString& name, const QColor& c, int size, qreal dpr) const {
    // The key holds all that changes the picture: the orange audio icon at size 20 on a screen of
    // ratio 2 is "audio#ffff980020@2". Without the ratio, a window moved to a sharper screen would
    // get the coarse picture.
    const QString key = name + c.name(QColor::HexArgb) + QString::number(size) + QLatin1Char('@') + QString::number(dpr);
    auto it = pixmaps_.find(key);
    if (it == pixmaps_.end()) {
        QPixmap pm = icon(name, c, size).pixmap(QSize(size, size), dpr);
        it = pixmaps_.insert(key, pm);
    }
    // This refers to the cache's own entry, so it should be used at once, as paint() does, and not
    // kept past a later change of the cache.
    return *it;
}

const HitDelegate::Fonts& HitDelegate::fonts() const {
    const ui::Theme& theme = ui::Theme::instance();
    // The fonts are made again when the text scale has changed and are otherwise reused from row
    // to row.
    if (fonts_.scale != theme.textScale()) {
        fonts_.scale = theme.textScale();
        fonts_.title = theme.font(16, QFont::Medium);
        fonts_.description = theme.font(14);
        fonts_.small = theme.font(11);
        fonts_.chip = theme.font(10, QFont::Medium);
    }
    return fonts_;
}

void HitDelegate::paint(QPainter* p, const QStyleOptionViewItem& option, const QModelIndex& index) const {
    const search::Hit hit = model_->hit(index.row());
    const ui::Theme& theme = ui::Theme::instance();
    const ui::Colors& c = theme.colors();
    const QColor kind = color(hit.kind);
    const qreal dpr = p->device() ? p->device()->devicePixelRatioF() : 1.0;
    // The view paints its rows with a shared painter, so pen, brush, font and antialiasing are put
    // back by restore() at the end.
    p->save();
    p->setRenderHint(QPainter::Antialiasing);
    const QRect r = option.rect;
    if (option.state & (QStyle::State_MouseOver | QStyle::State_HasFocus)) {
        QColor hover = c.text;
        hover.setAlphaF(0.05);
        p->fillRect(r, hover);
    }
    // The kind's square.
    const QRectF square(r.left() + 16, r.top() + (r.height() - 40) / 2.0, 40, 40);
    // The kind's colour at a tenth of its strength, used for the square here and again for the
    // chip.
    QColor tint = kind;
    tint.setAlphaF(0.1);
    p->setPen(Qt::NoPen);
    p->setBrush(tint);
    p->drawRoundedRect(square, 8, 8);
    p->drawPixmap(QPointF(square.center().x() - 10, square.center().y() - 10), pixmap(iconName(hit.kind), kind, 20, dpr));

    // The text starts 72 to the right of the row's edge: 16 margin, 40 square, 16 gap. In a row
    // 400 wide that begins at 0, right() is 399 and the width left for text is 399 - 16 - 72 =
    // 311.
    const int left = static_cast<int>(square.right()) + 16;
    const int width = r.right() - 16 - left;
    const Fonts& f = fonts();
    const QFont& titleFont = f.title;
    const QFont& descFont = f.description;
    const QFont& small = f.small;
    const QFont& chipFont = f.chip;
    int y = r.top() + 10;
    p->setFont(titleFont);
    p->setPen(c.text);
    QFontMetrics tm(titleFont);
    // simplified() turns line breaks and runs of spaces into single spaces, so the text stays on
    // one line before it is cut to the width.
    p->drawText(QRect(left, y, width, tm.height()), Qt::AlignLeft | Qt::AlignVCenter,
                tm.elidedText(shownTitle(hit).simplified(), Qt::ElideRight, width));
    y += tm.height() + 1;
    p->setFont(descFont);
    p->setPen(c.muted);
    QFontMetrics dm(descFont);
    p->drawText(QRect(left, y, width, dm.height()), Qt::AlignLeft | Qt::AlignVCenter,
                dm.elidedText(hit.description.simplified(), Qt::ElideRight, width));
    y += dm.height() + 4;

    // The chip, the date and the project.
    QFontMetrics cm(chipFont);
    const QString chip = chipText(hit.kind);
    // The extra 12 and 4 leave 6 on either side of the word and 2 above and below it.
    const QRectF chipRect(left, y, cm.horizontalAdvance(chip) + 12, cm.height() + 4);
    p->setPen(Qt::NoPen);
    p->setBrush(tint);
    p->drawRoundedRect(chipRect, 4, 4);
    p->setFont(chipFont);
    p->setPen(kind);
    p->drawText(chipRect, Qt::AlignCenter, chip);
    int x = static_cast<int>(chipRect.right()) + 10;
    QColor light = c.muted;
    light.setAlphaF(0.8);
    QFontMetrics sm(small);
    // The middle of the chip is the axis for the rest of the line: the icons, 12 high, start 6
    // above it, and the small text is centred on it.
    const int lineY = static_cast<int>(chipRect.center().y());
    p->setFont(small);
    const QString date = hit.hasEvent() ? formatDate(hit.eventDate) : QString();
    if (!date.isEmpty()) {
        p->drawPixmap(QPointF(x, lineY - 6), pixmap(QStringLiteral("calendar"), light, 12, dpr));
        // The icon's 12 plus a gap of 3.
        x += 15;
        p->setPen(light);
        const int w = sm.horizontalAdvance(date);
        p->drawText(QRect(x, lineY - sm.height() / 2, w + 1, sm.height()), Qt::AlignLeft | Qt::AlignVCenter, date);
        x += w + 10;
    }
    p->drawPixmap(QPointF(x, lineY - 6), pixmap(QStringLiteral("folder"), light, 12, dpr));
    x += 15;
    p->setPen(light);
    // The project comes last and takes what the chip and the date leave over. With x at 215 in a
    // row 400 wide that is 383 - 215 = 168; at zero or less the name is left out.
    const int rest = r.right() - 16 - x;
    if (rest > 0) {
        p->drawText(QRect(x, lineY - sm.height() / 2, rest, sm.height()), Qt::AlignLeft | Qt::AlignVCenter,
                    sm.elidedText(projectLine(hit, model_->results().archivedIds), Qt::ElideRight, rest));
    }
    // A thin line between rows.
    QColor line = c.cardBorder;
    p->setPen(QPen(line, 1));
    // The half pixel puts the line on the centre of the row's last line of pixels; on a whole
    // number, antialiasing would smear it over two.
    p->drawLine(QPointF(left, r.bottom() + 0.5), QPointF(r.right() - 16, r.bottom() + 0.5));
    p->restore();
}

}  // namespace searchui
