#pragma once

#include <QString>
#include <condition_variable>
#include <mutex>
#include <thread>

namespace testsupport {

// A stand-in for a tool that hangs: an executable "/bin/sh" script that
// notes its start and then waits for a gate that nothing opens while the
// test runs. The gate opens when this object goes, or once a time only a
// hang reaches (kHangMs) has passed: code that waits for the tool without a
// limit then fails its test instead of hanging it.
class HangingTool {
  public:
    // The script is written at `path`; its notes go beside it.
    explicit HangingTool(QString path);
    ~HangingTool();
    HangingTool(const HangingTool&) = delete;
    HangingTool& operator=(const HangingTool&) = delete;

    const QString& path() const { return path_; }
    // Whether a run of it has begun.
    bool started() const;

  private:
    void openGate() const;

    QString path_;
    std::mutex mutex_;
    std::condition_variable ended_;
    bool ending_ = false;
    std::thread release_;
};

}  // namespace testsupport
