/*
 * Implements the program's dialogs with Qt message boxes and a non-native open dialog. The preview
 * decoder and name filters live in function-local statics, set through the static setters and read
 * on each OpenFile, so they apply to dialogs opened after they are set. The open dialog gets a
 * preview pane whose loader decodes each file the user moves to.
 */
#include "ui/qt_dialogs.h"

#include <QApplication>
#include <QFileDialog>
#include <QGridLayout>
#include <QLabel>
#include <QMessageBox>

#include "ui/preview_loader.h"

namespace {

TPreviewDecoder& PreviewDecoder() {
    static TPreviewDecoder decoder;
    return decoder;
}

std::vector<std::string>& FileFilters() {
    static std::vector<std::string> filters;
    return filters;
}

void ShowBox(QMessageBox::Icon icon, const std::string& title, const std::string& text) {
    // Parented to the active window, which may be none, and run modally: returns once closed.
    QMessageBox box(icon, QString::fromStdString(title), QString::fromStdString(text), QMessageBox::Ok,
                    QApplication::activeWindow());
    box.exec();
}

// A pane beside the file list that shows the selected picture, decoded by the
// program's own readers; at first the file the dialog starts with.
void AddPreviewPane(QFileDialog& dialog, const std::string& initialFile) {
    auto* layout = qobject_cast<QGridLayout*>(dialog.layout());
    // No pane when the dialog has no grid layout or the decoder is empty.
    if (layout == nullptr || !PreviewDecoder()) return;
    auto* preview = new QLabel(&dialog);
    preview->setObjectName("preview");
    preview->setFixedSize(200, 200);
    preview->setAlignment(Qt::AlignCenter);
    preview->setFrameShape(QFrame::StyledPanel);
    // A new column to the right of the existing ones, spanning every row.
    layout->addWidget(preview, 0, layout->columnCount(), layout->rowCount(), 1);
    auto* loader = new TPreviewLoader(*preview, PreviewDecoder());
    loader->setObjectName("previewLoader");
    // The loader is the connection's context, so the connection ends with it.
    QObject::connect(&dialog, &QFileDialog::currentChanged, loader,
                     [loader](const QString& path) { loader->Request(path); });
    loader->Request(QString::fromStdString(initialFile));
}

}  // namespace

void TQtDialogs::SetPreviewDecoder(TPreviewDecoder decoder) { PreviewDecoder() = std::move(decoder); }

void TQtDialogs::SetFileFilters(std::vector<std::string> filters) { FileFilters() = std::move(filters); }

std::optional<std::string> TQtDialogs::OpenFile(const std::string& initialFile, const std::string& initialFolder) {
    // No title of our own; neither the file nor its folder has to exist, so
    // a typed name is handed on as it is.
    QFileDialog dialog(QApplication::activeWindow());
    QStringList filters;
    for (const std::string& filter : FileFilters()) filters << QString::fromStdString(filter);
    if (!filters.isEmpty()) dialog.setNameFilters(filters);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    // Set before AddPreviewPane below, which adds to the Qt-built dialog's grid layout.
    dialog.setOption(QFileDialog::DontUseNativeDialog, true);
    dialog.setOption(QFileDialog::ReadOnly, false);
    dialog.setSizeGripEnabled(true);
    // A start file wins over the folder; the folder is used only when no file is given.
    if (!initialFile.empty())
        dialog.selectFile(QString::fromStdString(initialFile));
    else if (!initialFolder.empty())
        dialog.setDirectory(QString::fromStdString(initialFolder));
    AddPreviewPane(dialog, initialFile);
    // A cancel or an empty selection gives no file; otherwise the first selected one is returned.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return std::nullopt;
    return dialog.selectedFiles().first().toStdString();
}

void TQtDialogs::ShowMessage(const std::string& title, const std::string& text) {
    ShowBox(QMessageBox::NoIcon, title, text);
}

void TQtDialogs::ShowError(const std::string& title, const std::string& text) {
    ShowBox(QMessageBox::Critical, title, text);
}
