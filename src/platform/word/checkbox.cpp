#include "word/checkbox.h"

#include "word/document.h"
#include "word/document_p.h"
#include "word/worderror.h"

namespace word {

using namespace detail;

namespace {

CheckBoxNode nodeOf(Document *doc, int index)
{
    const QList<CheckBoxNode> nodes = dptr(doc)->checkBoxNodes();
    if (index < 0 || index >= nodes.size())
        throw WordError(ErrNoSuchMember, QStringLiteral("La case à cocher n'existe plus."));
    return nodes.at(index);
}

bool truthy(const QString &v)
{
    return v == QLatin1String("1") || v == QLatin1String("true") || v == QLatin1String("on");
}

} // namespace

QString CheckBox::name() const
{
    const CheckBoxNode n = nodeOf(m_doc, m_index);
    if (n.kind == Kind::FormField)
        return val(n.node.child("w:name"));
    const xml_node pr = n.node.child("w:sdtPr");
    const QString tag = val(pr.child("w:tag"));
    return tag.isEmpty() ? val(pr.child("w:alias")) : tag;
}

CheckBox::Kind CheckBox::kind() const
{
    return nodeOf(m_doc, m_index).kind;
}

bool CheckBox::isChecked() const
{
    const CheckBoxNode n = nodeOf(m_doc, m_index);
    if (n.kind == Kind::FormField) {
        const xml_node box = n.node.child("w:checkBox");
        if (xml_node checked = box.child("w:checked"))
            return onOff(checked);
        return onOff(box.child("w:default"));
    }
    return truthy(attr(n.node.child("w:sdtPr").child("w14:checkbox").child("w14:checked"), "w14:val"));
}

void CheckBox::setChecked(bool checked)
{
    const CheckBoxNode n = nodeOf(m_doc, m_index);
    if (n.kind == Kind::FormField) {
        xml_node box = n.node.child("w:checkBox");
        xml_node c = box.child("w:checked");
        if (!c)
            c = box.append_child("w:checked");
        setAttr(c, "w:val", checked ? QStringLiteral("1") : QStringLiteral("0"));
    } else {
        xml_node box = n.node.child("w:sdtPr").child("w14:checkbox");
        xml_node c = box.child("w14:checked");
        if (!c)
            c = box.prepend_child("w14:checked");
        setAttr(c, "w14:val", checked ? QStringLiteral("1") : QStringLiteral("0"));
        // The glyph shown: the state's character in the state's font.
        const xml_node state = box.child(checked ? "w14:checkedState" : "w14:uncheckedState");
        bool ok = false;
        const ushort code = attr(state, "w14:val").toUShort(&ok, 16);
        const QChar glyph = ok ? QChar(code) : QChar(checked ? 0x2612 : 0x2610);
        const QString font = state ? attr(state, "w14:font") : QStringLiteral("MS Gothic");
        xml_node content = n.node.child("w:sdtContent");
        xml_node run = content.child("w:r");
        if (!run)
            run = content.append_child("w:r");
        xml_node t = run.child("w:t");
        if (!t)
            t = run.append_child("w:t");
        setText(t, QString(glyph));
        if (!font.isEmpty()) {
            xml_node fonts = ensureChild(ensureRPr(run), "w:rFonts", rPrOrder);
            setAttr(fonts, "w:ascii", font);
            setAttr(fonts, "w:hAnsi", font);
            setAttr(fonts, "w:eastAsia", font);
        }
        n.story->touch();
    }
    dptr(m_doc)->saved = false;
}

} // namespace word
