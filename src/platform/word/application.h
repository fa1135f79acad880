#pragma once

#include "word/document.h"
#include "word/settings.h"

#include <QList>
#include <QString>
#include <memory>

namespace word {

namespace detail {
struct Fragment;
}

// The word processor: its open documents, the active one, and the clipboard shared by them.
// Nothing here runs macros or starts a program, except showDocument (the user's word
// processor) and the LibreOffice conversions a binary document needs.
class Application
{
public:
    explicit Application(Settings settings = {});
    ~Application();
    Application(const Application &) = delete;
    Application &operator=(const Application &) = delete;

    const Settings &settings() const { return m_settings; }

    // A new document: blank, or made from a template (.dotx, .dotm, .docx, or a binary .dot or
    // .doc converted once by LibreOffice). A document made from a template is a .docx document;
    // it becomes the active document. Throws WordError when the file cannot be used.
    Document *add(const QString &templatePath = {});
    // Opens a document (.docx or any name holding one, or a binary .doc converted by
    // LibreOffice); it becomes the active document.
    Document *open(const QString &path, bool readOnly = false);
    QList<Document *> documents() const;
    // The active document; throws WordError(ErrNoDocument) when none is open.
    Document *activeDocument() const;
    bool hasActiveDocument() const;
    void activate(Document *doc);
    Selection &selection() const;
    // Closes a document without saving it.
    void close(Document *doc);
    // Closes every document without saving.
    void quit();

    // Opens a saved document in the desktop's word processor (the `wordProcessor` setting,
    // started with an argument vector, never through a shell). False with `error` when the
    // file is missing or the program cannot be started.
    bool showDocument(const QString &path, QString *error = nullptr) const;

    // Kept and read back; a desktop window has no such state here.
    bool visible = false;
    int windowState = 0;

    // The clipboard of copy, cut and paste, shared by this application's documents.
    bool hasClipboard() const;
    QString clipboardText() const;
    void clearClipboard();

private:
    friend class Document;
    friend class Range;
    friend class Selection;
    friend class detail::DocumentPrivate;
    Document *adopt(std::unique_ptr<Document> doc);

    Settings m_settings;
    std::vector<std::unique_ptr<Document>> m_documents;
    Document *m_active = nullptr;
    std::shared_ptr<detail::Fragment> m_clipboard;
    int m_untitled = 0;
};

} // namespace word
