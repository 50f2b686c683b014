/*
 * Turns a FileRequest into a modal file dialog and returns the chosen paths, or nothing after a
 * cancel. The three chooser methods share one routine and differ in accept mode and file mode.
 * Paths cross between the byte strings of the file state and QString through the two conversion
 * functions.
 */
#include "gui/widgets/file_chooser.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileDialog>

namespace ym::gui {

namespace {

// Empty request fields are skipped, leaving the dialog's own defaults in place. exec blocks until
// the user answers.
QStringList runDialog(QWidget* parent, const FileRequest& request, QFileDialog::AcceptMode mode,
                      QFileDialog::FileMode fileMode) {
    QFileDialog dialog(parent, request.caption);
    dialog.setAcceptMode(mode);
    dialog.setFileMode(fileMode);
    // The callers ask about overwriting themselves, with the program's own text.
    dialog.setOption(QFileDialog::DontConfirmOverwrite, true);
    // A remembered folder may have been removed since, so it is used only if it still exists. It
    // is set before the file name, which carries no folder.
    if (!request.folder.isEmpty() && QDir(request.folder).exists()) dialog.setDirectory(request.folder);
    if (!request.filters.isEmpty()) dialog.setNameFilters(request.filters.split(QStringLiteral(";;")));
    if (!request.defaultSuffix.isEmpty()) dialog.setDefaultSuffix(request.defaultSuffix);
    if (!request.fileName.isEmpty()) dialog.selectFile(request.fileName);
    if (dialog.exec() != QDialog::Accepted) return {};
    return dialog.selectedFiles();
}

// Calling front on an empty list is undefined, and a cancelled dialog gives one.
QString first(const QStringList& files) { return files.isEmpty() ? QString() : files.front(); }

}  // namespace

QString DialogFileChooser::openFile(QWidget* parent, const FileRequest& request) {
    return first(runDialog(parent, request, QFileDialog::AcceptOpen, QFileDialog::ExistingFile));
}

QStringList DialogFileChooser::openFiles(QWidget* parent, const FileRequest& request) {
    return runDialog(parent, request, QFileDialog::AcceptOpen, QFileDialog::ExistingFiles);
}

QString DialogFileChooser::saveFile(QWidget* parent, const FileRequest& request) {
    // AnyFile accepts a name that does not exist yet.
    return first(runDialog(parent, request, QFileDialog::AcceptSave, QFileDialog::AnyFile));
}

QString nativeToQt(const std::string& path) { return QFile::decodeName(QByteArray::fromStdString(path)); }
std::string qtToNative(const QString& path) { return QFile::encodeName(path).toStdString(); }

FileRequest loadScoreRequest(const TrackerFileState& state) {
    FileRequest request;
    request.caption = QStringLiteral("Load Score");
    request.folder = nativeToQt(state.folders.trackerScoreDir);
    request.fileName = nativeToQt(state.lastScoreName);
    request.filters = QStringLiteral("New Atari Score (*.Sco *.sco *.SCO);;Old Atari Score (*.mco *.MCO)");
    return request;
}

}  // namespace ym::gui
