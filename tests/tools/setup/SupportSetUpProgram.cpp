// A start of Quillmar as far as its OCR support folder goes: sets the folder
// up in the user data folder given as the first argument, from the resources
// folder given as the second, with the real unzip, and prints what came of
// it: "complete" or the failure. Exits 0 when the folder is complete.
#include <QCoreApplication>
#include <cstdio>
#include <memory>

#include "platform/AppPaths.h"
#include "tools/ApplicationContext.h"
#include "tools/InMemoryPreferenceStore.h"
#include "tools/SCPreferences.h"

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    if (argc < 3) {
        std::fprintf(stderr, "usage: %s DATA RESOURCES\n", argv[0]);
        return 2;
    }
    platform::AppPaths::setOverrides({.resourcesFolder = QString::fromLocal8Bit(argv[2]),
                                      .userDataFolder = QString::fromLocal8Bit(argv[1])});
    const auto preferences =
        std::make_shared<SCPreferences>(std::make_shared<InMemoryPreferenceStore>());
    ApplicationContext::setAppPreferences(preferences);
    preferences->initializeApplicationSupportFolder();
    const auto failure = preferences->supportFolderFailure();
    std::printf("%s\n", failure ? qPrintable(*failure) : "complete");
    ApplicationContext::setAppPreferences(nullptr);
    return failure ? 1 : 0;
}
