#include "gui/file_chooser.h"

#include <QDir>
#include <QFileDialog>

namespace ym::gui {

namespace {

QString runDialog(QWidget* parent, const FileRequest& request, QFileDialog::AcceptMode mode) {
    QFileDialog dialog(parent, request.caption);
    dialog.setAcceptMode(mode);
    dialog.setFileMode(mode == QFileDialog::AcceptOpen ? QFileDialog::ExistingFile : QFileDialog::AnyFile);
    // The callers ask about overwriting themselves, with the program's own text.
    dialog.setOption(QFileDialog::DontConfirmOverwrite, true);
    if (!request.folder.isEmpty() && QDir(request.folder).exists()) dialog.setDirectory(request.folder);
    if (!request.filters.isEmpty()) dialog.setNameFilters(request.filters.split(QStringLiteral(";;")));
    if (!request.defaultSuffix.isEmpty()) dialog.setDefaultSuffix(request.defaultSuffix);
    if (!request.fileName.isEmpty()) dialog.selectFile(request.fileName);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return {};
    return dialog.selectedFiles().front();
}

}  // namespace

QString DialogFileChooser::openFile(QWidget* parent, const FileRequest& request) {
    return runDialog(parent, request, QFileDialog::AcceptOpen);
}

QString DialogFileChooser::saveFile(QWidget* parent, const FileRequest& request) {
    return runDialog(parent, request, QFileDialog::AcceptSave);
}

}  // namespace ym::gui
