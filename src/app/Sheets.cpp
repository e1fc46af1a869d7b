/*
 * Builds Qt warning boxes for a window. showWarning and askOnWindow share makeBox, open the box
 * without waiting, and report the answer through a callback tied to the box's finished signal; the
 * box then deletes itself on close. askApplicationModal instead builds a box on the stack, waits
 * on exec, and returns the answer directly.
 */
#include "app/Sheets.h"

#include <QMessageBox>
#include <QPushButton>

namespace Sheets {

namespace {

QMessageBox* makeBox(QWidget* window, const QString& message, const QString& informative) {
    auto* box = new QMessageBox(window);
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setIcon(QMessageBox::Warning);
    box->setText(message);
    box->setInformativeText(informative);
    // With no window to attach to, the box blocks the whole application rather than one window.
    box->setWindowModality(window != nullptr ? Qt::WindowModal : Qt::ApplicationModal);
    return box;
}

}  // namespace

QMessageBox* showWarning(QWidget* window, const QString& message, const QString& informative,
                         std::function<void()> ended) {
    QMessageBox* box = makeBox(window, message, informative);
    QPushButton* ok = box->addButton(QStringLiteral("OK"), QMessageBox::AcceptRole);
    box->setDefaultButton(ok);
    // The box is the connection's context, so the connection goes away with the box; finished
    // fires for OK and for a box closed any other way, so ended runs whatever the answer.
    QObject::connect(box, &QMessageBox::finished, box, [ended = std::move(ended)](int) {
        if (ended) ended();
    });
    box->open();
    return box;
}

QMessageBox* askOnWindow(QWidget* window, const QString& message, const QString& informative,
                         std::function<void(bool ok)> answered, const QString& okLabel,
                         const QString& detailed) {
    QMessageBox* box = makeBox(window, message, informative);
    if (!detailed.isEmpty()) box->setDetailedText(detailed);
    QPushButton* ok = box->addButton(okLabel, QMessageBox::AcceptRole);
    box->addButton(QStringLiteral("Cancel"), QMessageBox::RejectRole);
    box->setDefaultButton(ok);
    // Anything other than a click on the OK button, including a box closed with no button clicked,
    // is reported as false.
    QObject::connect(
        box, &QMessageBox::finished, box,
        [box, ok, answered = std::move(answered)](int) { answered(box->clickedButton() == ok); });
    box->open();
    return box;
}

bool askApplicationModal(const QString& message, const QString& informative) {
    QMessageBox box;
    box.setIcon(QMessageBox::Warning);
    box.setText(message);
    box.setInformativeText(informative);
    box.setWindowModality(Qt::ApplicationModal);
    QPushButton* ok = box.addButton(QStringLiteral("OK"), QMessageBox::AcceptRole);
    box.addButton(QStringLiteral("Cancel"), QMessageBox::RejectRole);
    box.setDefaultButton(ok);
    // Blocks in a local event loop until the box is answered; only a click on OK makes the result
    // true.
    box.exec();
    return box.clickedButton() == ok;
}

}  // namespace Sheets
