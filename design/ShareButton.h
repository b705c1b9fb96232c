#pragma once

#include <QToolButton>

#include <functional>

class QAction;

namespace veska {

class FileSaver;

/// Shares a text the person asked for: a button whose menu offers "Copy" (onto the clipboard) and
/// "Save as text…" (into a file the person picks, through the file saver). The text is made only when
/// a choice is picked, so it is never older than the click. The application never writes it anywhere
/// by itself. Without a saver the second choice is disabled.
class ShareButton : public QToolButton {
    Q_OBJECT

public:
    using TextSource = std::function<QString()>;

    /// `label` is the button's text and accessible name; `fileName` the name the save dialog suggests.
    ShareButton(const QString& label, TextSource text, FileSaver* saver, const QString& fileName,
                QWidget* parent = nullptr);

    QAction* copyAction() const { return m_copy; }
    QAction* saveAction() const { return m_save; }

    static inline const QString saveFailure = QStringLiteral("Could not save the text file.");

Q_SIGNALS:
    void copied();
    void saved();
    /// A save failed; `sentence` says why for the person.
    void failed(const QString& sentence);

private:
    void copy();
    void saveAsText();

    TextSource m_text;
    FileSaver* m_saver;
    QString m_fileName;
    QAction* m_copy;
    QAction* m_save;
};

} // namespace veska
