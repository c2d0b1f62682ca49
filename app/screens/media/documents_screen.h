// The documents of one event, one card at a time, each looking like its file
// type; a document opens in the desktop's default application.
#pragma once

#include "models/items.h"
#include "screens/media/media_list_screen.h"

const media::Kind& documentKind();

class DocumentsScreen : public PagedMediaScreen<Document> {
    Q_OBJECT
public:
    DocumentsScreen(QString projectId, Event event, QWidget* parent = nullptr);
    void retranslate() override;
    QCoro::Task<void> _editDocument(Document document);

protected:
    Screen* makeAddScreen() override;
    QWidget* buildCard(const Document& document, QWidget* parent) override;
    QString pagerLabel() const override;
    QString nameOf(const Document& document) const override { return document.name; }
};
