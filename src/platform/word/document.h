#pragma once

#include "word/bookmarks.h"
#include "word/checkbox.h"
#include "word/range.h"
#include "word/selection.h"
#include "word/table.h"
#include "word/types.h"

#include <QList>
#include <QString>
#include <memory>
#include <optional>

namespace word {

class Application;

namespace detail {
class DocumentPrivate;
}

// Window and view values that only matter on a screen; they are kept and read back, and change
// nothing in the document.
struct WindowSettings
{
    int viewType = 3;     // print layout
    int splitSpecial = 0; // no pane
    int windowState = 0;  // normal
    bool showAll = false; // formatting marks
    bool displayRulers = true;
    bool showHiddenText = false;
};

// An open document: a .docx read in memory (or a new one made from a template), changed
// through its ranges and selection, and saved as a .docx.
class Document
{
public:
    ~Document();
    Document(const Document &) = delete;
    Document &operator=(const Document &) = delete;

    Application *application() const;
    // "Document1" for a new document, the file name once opened or saved.
    QString name() const;
    QString fullName() const; // the path; empty before the first save of a new document
    bool isReadOnly() const;
    // True when nothing changed since the document was opened or saved.
    bool isSaved() const;
    void setSaved(bool saved);

    // Writes the document as a .docx at its own path (false on a document opened read-only or
    // never saved, with `error` set).
    bool save(QString *error = nullptr);
    // Writes a real .docx whatever the extension (".FAC", ".PREFAC"), through a temporary file
    // renamed over the target; macros are never written. On failure returns false with the
    // reason in `error`, and the document stays as it was.
    bool saveAs(const QString &path, QString *error = nullptr);
    // Closes the document (without saving); the pointer is invalid afterwards.
    void close();

    Range content() const;                 // the whole main story
    Range range(int start, int end) const; // in the main story
    Selection &selection();
    Bookmarks bookmarks();

    // Tables of the main text (not those nested in cells), 1-based.
    int tableCount() const;
    Table table(int index) const;

    int sectionCount() const;
    Range sectionRange(int section) const;
    // The header or footer of a section as the page shows it: when the section has none of its
    // own it is the previous section's. Missing headers are created empty when asked for.
    Range header(int section, HeaderFooterKind kind = HeaderFooterKind::Primary);
    Range footer(int section, HeaderFooterKind kind = HeaderFooterKind::Primary);
    bool hasFirstPageHeaderFooter(int section) const;
    bool hasEvenPagesHeaderFooter() const;

    int footnoteCount() const;
    // The footnotes story (every footnote's text, in order); null when there is none.
    Range footnotes() const;

    QList<CheckBox> checkBoxes();
    std::optional<CheckBox> checkBox(const QString &name, Qt::CaseSensitivity cs = Qt::CaseInsensitive);
    // Fields of the main text (complex and simple ones, check-box form fields included).
    int fieldCount() const;

    // The page count as the document's own breaks give it (explicit page breaks, paragraphs
    // that start a page, section breaks that start a page), or the last count that
    // layoutPageCount measured.
    int pageCount() const;
    // Lays the document out with LibreOffice (a PDF of it, whose pages are counted), remembers
    // the count for pageCount and page questions, and returns it; -1 with `error` when
    // LibreOffice cannot do it.
    int layoutPageCount(QString *error = nullptr);

    // The story the window shows. Setting CurrentPageHeader or CurrentPageFooter shows the
    // header or footer of the page of the selection (the first-page one on a section's first
    // page when the section has one, the even-pages one on even pages when the document has
    // them, the primary one otherwise); reading gives the one shown. Going back to the main
    // document puts the selection back where it was in it.
    SeekView seekView() const;
    void setSeekView(SeekView view);
    // The next or previous header (or footer) in page order; throws when there is none.
    void nextHeaderFooter();
    void previousHeaderFooter();
    WindowSettings &window();

    detail::DocumentPrivate *d_func() const { return d.get(); }

private:
    friend class Application;
    explicit Document(Application *app);
    std::unique_ptr<detail::DocumentPrivate> d;
};

} // namespace word
