// The card of one video, audio or document in the pager: a round badge with
// the type's icon, the item's lines, and a row of the main action (play,
// open), edit (amber) and delete (red).
#pragma once

#include <QColor>
#include <QFrame>
#include <QString>

class QLabel;
class QPushButton;
class QToolButton;
class QVBoxLayout;

namespace ui {
class ElidedLabel;
}

namespace media {

class ItemCard : public QFrame {
    Q_OBJECT
public:
    explicit ItemCard(QWidget* parent = nullptr);

    // The 120 px badge: icon (64 px) in iconColor on fill, with a border of
    // borderWidth (none at 0).
    void setBadge(const QString& icon, const QColor& iconColor, const QColor& fill, const QColor& border = {},
                  int borderWidth = 0);
    QLabel* badge() const { return badge_; }
    // One centred line (wrapped, or cut after maxLines lines when above 0).
    ui::ElidedLabel* addLine(const QString& name, const QString& text, double px, int weight, const QColor& color,
                             bool italic = false, int maxLines = 3);
    // Room for anything else under the lines (the audio slider).
    QVBoxLayout* lines() const { return lines_; }
    // The button row; main is filled in color with white text.
    void addActions(const QString& mainIcon, const QString& mainText, const QColor& color);
    QPushButton* mainButton() const { return main_; }
    QToolButton* editButton() const { return edit_; }
    QToolButton* deleteButton() const { return delete_; }
    // Re-labels the main button (play and pause).
    void setMain(const QString& icon, const QString& text);

    // The card centred in a widget that fills the pager's place (the pager
    // takes that one).
    QWidget* centred();

    static QColor amber();
    static QColor red();
    static QColor grey();

private:
    QLabel* badge_;
    QVBoxLayout* lines_;
    QPushButton* main_ = nullptr;
    QToolButton* edit_ = nullptr;
    QToolButton* delete_ = nullptr;
    QColor mainColor_;
};

// The add form's box that shows the choice: before one an icon over a
// prompt, after it the kind's icon over the chosen file's name (2 lines).
class ChoiceBox : public QFrame {
    Q_OBJECT
public:
    ChoiceBox(int height, const QColor& tint, const QColor& lightTint, QWidget* parent = nullptr);
    void present(const QString& icon, const QColor& iconColor, int iconSize, const QString& text, bool chosen);
    QString text() const;
    QString icon() const { return icon_; }

private:
    QLabel* iconLabel_;
    ui::ElidedLabel* text_;
    QString icon_;
};

// The outlined button that opens the file dialog (folder icon).
QPushButton* chooseButton(const QString& text, const QColor& color, QWidget* parent);
// The soft fill of a tint: its light form, or the tint faintly over a dark screen.
QColor softFill(const QColor& tint, const QColor& lightTint);
// Paints the form's save button in the kind's colour.
void paintSaveButton(QPushButton* save, const QColor& color);

}  // namespace media
