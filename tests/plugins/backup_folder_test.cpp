// Choosing the backup folder goes through the file-dialog plug-in.
#include "engine_fixture.h"

#include "services/backup_service.h"
#include "services/backup_settings.h"
#include "test_support.h"

#include <QCoro/QCoroTask>

namespace {

// Answers each pickFolder() call with the result given at construction and counts the calls;
// std::nullopt plays a cancelled dialog.
class FolderDouble : public amb::plugins::FileSelector {
public:
    explicit FolderDouble(std::optional<QString> answer) : answer_(std::move(answer)) {}
    std::optional<amb::plugins::PickedFile> openFile(amb::plugins::FileKind) override { return std::nullopt; }
    std::optional<QString> pickFolder() override {
        ++asked;
        return answer_;
    }
    int asked = 0;

private:
    std::optional<QString> answer_;
};

class ChooseFolder : public EngineTest {
protected:
    testsupport::FreshStorage storage;
};

}  // namespace

TEST_F(ChooseFolder, StoresTheFolderThePickerAnswers) {
    // Registering hands the double to the engine, whose deleter frees it when the fixture goes, so
    // the test keeps a plain pointer and must not delete it.
    auto* picker = new FolderDouble(storage.home() + "/MyBackups");
    registerDouble<amb::plugins::FileSelector>(picker);
    EXPECT_TRUE(QCoro::waitFor(BackupService::chooseFolder()));
    EXPECT_EQ(picker->asked, 1);
    EXPECT_EQ(QCoro::waitFor(BackupSettings::getBackupFolder()), storage.home() + "/MyBackups");
}

TEST_F(ChooseFolder, ACancelledPickerOrNoPluginChangesNothing) {
    // A folder is stored first so that the last check can tell an untouched setting from one that
    // was cleared. The two refusals differ: first no plug-in is found, then the picker answers
    // nothing.
    QCoro::waitFor(BackupSettings::setBackupFolder(storage.home() + "/Old"));
    EXPECT_FALSE(QCoro::waitFor(BackupService::chooseFolder()));  // nothing registered yet
    registerDouble<amb::plugins::FileSelector>(new FolderDouble(std::nullopt));
    EXPECT_FALSE(QCoro::waitFor(BackupService::chooseFolder()));
    EXPECT_EQ(QCoro::waitFor(BackupSettings::getBackupFolder()), storage.home() + "/Old");
}
