#pragma once

#include <QString>
#include <QStringList>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <optional>
#include <utility>
#include <vector>

#include "platform/ChildProcess.h"
#include "tools/SupportFolderUnpacking.h"

// The OCR support folder's set-up: finds or makes the maker's folder, unpacks
// every missing entry of the OCR engine folder, and keeps what came of it.
// One set-up runs at a time: a second asked for meanwhile waits for the one
// under way instead of starting its own unzip. A set-up that failed in this
// run is not tried again by those that only need the folder (the Preferences
// window's listing): the next start tries again. Safe on any thread.
class SupportFolderSetUp {
  public:
    struct Plan {
        QString folderName;  // the engine folder's name: "tesseract304"
        SupportFolderUnpacking::Runner run;
        ToolRunLimits limits;
        // Told the folder that holds the engine folder, once it is chosen.
        std::function<void(const QString& maker)> placed;
    };

    enum class State { NotStarted, Running, Succeeded, Failed };

    // Called on the main thread when a set-up is queued, before it runs: what
    // waits for the folder waits for this one too. Each announcement is taken
    // by the next call of run() or runUnlessFailed().
    void announce();

    // Sets the folder up now, or waits for the set-up under way and takes its
    // outcome.
    void run(const Plan& plan);
    // The same, except after a set-up of this run that failed: that outcome
    // stands until the next start.
    void runUnlessFailed(const Plan& plan);

    // Returns once no set-up is queued or running, or when the flag is set or
    // the program ends.
    void wait(const platform::CancellationFlag& cancellation) const;

    // True from an announcement or the start of the first set-up of this
    // run until that set-up has ended.
    bool isSettingUp() const;
    State state() const;

    // Runs the action once no set-up is queued or running: at once, or on the
    // thread of the set-up that ends last.
    void whenSettled(std::function<void()> action);

    // The engine folder as the user knows it; empty before the first set-up.
    QString ocrSupportFolder() const;
    // What kept the last set-up from making or completing the folder, as a
    // sentence; none when it is in place.
    std::optional<QString> failure() const;

    // The folder that holds the engine folder, as a set-up first chooses it.
    static QString makerFolder();
    // The engine folder's required entries, in the order they are checked.
    static const QStringList& requiredEntries();

  private:
    enum class Mode { Always, UnlessFailed };
    void start(const Plan& plan, Mode mode);
    // Does the work, unguarded; the outcome as (folder told, failure).
    static std::pair<QString, std::optional<QString>> setUp(const Plan& plan);
    bool settledLocked() const { return !running_ && announced_ == 0; }

    mutable std::mutex mutex_;
    mutable std::condition_variable changed_;
    bool running_ = false;
    bool endedOnce_ = false;
    int announced_ = 0;
    State state_ = State::NotStarted;
    QString ocrSupportFolder_;
    std::optional<QString> failure_;
    std::vector<std::function<void()>> whenSettled_;
};
