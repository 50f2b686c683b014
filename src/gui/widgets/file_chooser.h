// Choosing a file to open or save, behind an interface so window tests can
// answer the dialogs themselves.
#pragma once

#include <QString>
#include <QStringList>
#include <string>

#include "editing/file_commands.h"

class QWidget;

namespace ym::gui {

struct FileRequest {
    QString caption;
    QString folder;         // where the dialog starts
    QString fileName;       // proposed name (without folder)
    QString filters;        // Qt filter list, ";;" between filters
    QString defaultSuffix;  // added when the chosen name has none
};

class FileChooser {
public:
    virtual ~FileChooser() = default;
    // The chosen path, or empty when the user cancelled.
    virtual QString openFile(QWidget* parent, const FileRequest& request) = 0;
    // Several existing files at once (empty when cancelled); a chooser that
    // offers one at a time gives that one.
    virtual QStringList openFiles(QWidget* parent, const FileRequest& request) {
        const QString one = openFile(parent, request);
        return one.isEmpty() ? QStringList() : QStringList{one};
    }
    // Does not ask about overwriting: the callers ask with their own text.
    virtual QString saveFile(QWidget* parent, const FileRequest& request) = 0;
};

// The toolkit's file dialogs.
class DialogFileChooser final : public FileChooser {
public:
    QString openFile(QWidget* parent, const FileRequest& request) override;
    QStringList openFiles(QWidget* parent, const FileRequest& request) override;
    QString saveFile(QWidget* parent, const FileRequest& request) override;
};

// Paths keep their native bytes between the files and the dialogs.
QString nativeToQt(const std::string& path);
std::string qtToNative(const QString& path);

// "Load Score": the dialog the main window and the tracker both open.
FileRequest loadScoreRequest(const TrackerFileState& state);

}  // namespace ym::gui
