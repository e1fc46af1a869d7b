/*
 * Writes the hanging script and starts a thread that opens its gate once kHangMs has passed, or as
 * soon as the destructor sets ending_, whichever comes first.
 */
#include "support/HangingTool.h"

#include <QFile>
#include <QFileInfo>
#include <chrono>

#include "support/EventLoop.h"
#include "support/ScratchFiles.h"

namespace testsupport {

HangingTool::HangingTool(QString path) : path_(std::move(path)) {
    const QByteArray notes = QFile::encodeName(path_);
    ScratchFiles(QFileInfo(path_).absolutePath())
        .writeScript(path_, "touch '" + notes + ".started'\nwhile [ ! -e '" + notes +
                                ".gate' ]; do sleep 0.05; done\n");
    release_ = std::thread([this] {
        std::unique_lock lock(mutex_);
        // With the predicate, a notify sent before the wait begins still counts; the gate opens
        // both on timeout and on ending.
        ended_.wait_for(lock, std::chrono::milliseconds(kHangMs), [this] { return ending_; });
        openGate();
    });
}

HangingTool::~HangingTool() {
    {
        std::lock_guard lock(mutex_);
        ending_ = true;
    }
    ended_.notify_all();
    release_.join();
}

bool HangingTool::started() const {
    return QFileInfo::exists(path_ + ".started");
}

void HangingTool::openGate() const {
    QFile gate(path_ + ".gate");
    gate.open(QIODevice::WriteOnly);
}

}  // namespace testsupport
