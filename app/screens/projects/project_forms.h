// The two small project forms: a new project from a name and a description,
// and a change of an existing project's name and description. Both store
// through StorageService and close without a result; the list reloads.
#pragma once

#include "widgets/screen.h"

#include <QCoro/QCoroTask>

class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QToolButton;
namespace ui {
class Spinner;
class TopBar;
}

class NewProjectScreen : public Screen {
    Q_OBJECT
public:
    explicit NewProjectScreen(QWidget* parent = nullptr);
    void retranslate() override;
    bool hasUnsavedChanges() const override;
    QCoro::Task<void> createProject();
    bool saving() const { return saving_; }

    QLineEdit* nameField() const { return name_; }
    QPlainTextEdit* descriptionField() const { return description_; }

private:
    ui::TopBar* bar_;
    QLabel* nameHeading_;
    QLabel* descHeading_;
    QLineEdit* name_;
    QPlainTextEdit* description_;
    QPushButton* create_;
    bool saving_ = false;
};

class EditProjectScreen : public Screen {
    Q_OBJECT
public:
    EditProjectScreen(QString projectId, QString name, QString description, QWidget* parent = nullptr);
    void retranslate() override;
    bool hasUnsavedChanges() const override;
    QCoro::Task<void> saveChanges();

    QLineEdit* nameController() const { return name_; }
    QPlainTextEdit* descriptionController() const { return description_; }
    bool saving() const { return _saving; }

private:
    void showSaving();

    QString projectId_;
    QString cleanName_, cleanDescription_;
    bool _saving = false;
    ui::TopBar* bar_;
    QToolButton* saveAction_;
    ui::Spinner* barSpinner_;
    QLabel* nameCaption_;
    QLabel* descCaption_;
    QLineEdit* name_;
    QPlainTextEdit* description_;
    QPushButton* save_;
    ui::Spinner* buttonSpinner_;
};
