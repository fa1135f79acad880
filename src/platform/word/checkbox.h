#pragma once

#include <QString>

namespace word {

class Document;

// A check box of a document: a check-box content control (named by its tag, else its title)
// or a legacy check-box form field (named by the field's name). ActiveX check boxes keep their
// state in a binary part and are not read.
class CheckBox
{
public:
    enum class Kind { ContentControl, FormField };

    QString name() const;
    Kind kind() const;
    bool isChecked() const;
    void setChecked(bool checked);

private:
    friend class Document;
    CheckBox(Document *doc, int index)
        : m_doc(doc)
        , m_index(index)
    {
    }
    Document *m_doc;
    int m_index; // in the document's check boxes, in story order
};

} // namespace word
