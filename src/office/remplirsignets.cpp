#include "office/remplirsignets.h"

#include "core/context.h"
#include "core/errors.h"
#include "core/trad.h"
#include "db/recordset.h"
#include "desktop/msgbox.h"
#include "word/document.h"

namespace office {

namespace {

void erreurComposition()
{
    desktop::msgBox(core::TRAD(QStringLiteral("Erreur composition Word")));
}

// The value of the first field whose name in capitals is `name`; invalid when there is none.
QVariant champ(const db::Recordset &rs, const QString &name, bool *found = nullptr)
{
    for (int i = 0; i < rs.fieldCount(); ++i)
        if (rs.fieldName(i).toUpper() == name) {
            if (found)
                *found = true;
            return rs.value(i);
        }
    if (found)
        *found = false;
    return {};
}

// Check boxes of the document; Word lists them among its fields, so a document without any
// field has none.
bool aDesChamps(word::Document &doc)
{
    return doc.fieldCount() > 0 || !doc.checkBoxes().isEmpty();
}

} // namespace

void Remplir_Signets(db::Recordset &rs, WordObject &objWord)
{
    int count = 0;
    word::Document *doc = nullptr;
    try {
        count = rs.fieldCount();
        if (!objWord || objWord->ended())
            throw core::AppError(91, QStringLiteral("Variable objet ou variable de bloc With non définie"));
        doc = objWord->activeDocument();
    } catch (...) {
        erreurComposition();
        return;
    }
    for (int i = 0; i < count; ++i) {
        try {
            const QString name = rs.fieldName(i);
            const QVariant value = rs.value(i);
            if (rs.fieldType(i) == db::FieldType::Boolean) {
                if (value.isNull() || !value.toBool())
                    continue;
                for (word::CheckBox box : doc->checkBoxes())
                    if (box.name().toUpper() == name.toUpper()) {
                        box.setChecked(true);
                        break;
                    }
                continue;
            }
            word::Bookmarks bookmarks = doc->bookmarks();
            if (!bookmarks.exists(name) || value.isNull())
                continue;
            const QString text = texteChamp(value);
            if (text.trimmed().isEmpty())
                continue;
            bookmarks.select(name);
            word::Range range = bookmarks.range(name);
            range.setText(text);
            range.select();
            bookmarks.add(name, range);
        } catch (...) {
            // This field is skipped; the others are filled.
            core::logTrap(erreurCourante());
        }
    }
}

void Remplir_Signets_Lignes(db::Recordset &rs, WordObject &objWord)
{
    try {
        if (!objWord || objWord->ended())
            throw core::AppError(91, QStringLiteral("Variable objet ou variable de bloc With non définie"));
        word::Document *doc = objWord->activeDocument();
        word::Bookmarks bookmarks = doc->bookmarks();
        word::Selection &sel = doc->selection();
        QStringList names;
        for (int i = 0; i < rs.fieldCount(); ++i)
            names << rs.fieldName(i).toUpper();
        int row = 1;
        while (!rs.eof()) {
            for (int i = 0; i < names.size(); ++i) {
                const QString name = names.at(i) + QString::number(row);
                if (!bookmarks.exists(name))
                    continue;
                try {
                    bookmarks.select(name);
                } catch (...) {
                    core::logTrap(erreurCourante());
                    continue;
                }
                const QVariant value = rs.value(i);
                if (value.isNull())
                    continue;
                const QString text = texteChamp(value);
                sel.typeText(text);
                // Back over what was typed ("\r\n" is one paragraph mark in the document).
                sel.moveLeft(word::Unit::Character, caracteresTapes(text), word::Movement::Extend);
                bookmarks.add(name, sel.range());
            }
            rs.moveNext();
            if (rs.eof())
                break;
            ++row;
        }
    } catch (...) {
        erreurComposition();
    }
}

void compo_user_aff(WordObject &objWord, db::Recordset &job)
{
    GWORD &w = Obj_Word();
    auto tpar = core::ctx().Db_Appli->openTable(QStringLiteral("TPAR"));
    for (int n = 1; n <= 22; ++n) {
        const QString bookmark = QStringLiteral("AFFUSER%1").arg(n);
        if (!w.W_Existe_Signet(objWord, bookmark))
            continue;
        const QVariant label =
            tpar->eof() ? QVariant() : champ(*tpar, QStringLiteral("TPAR_AFFUSER%1_LIB").arg(n));
        if (label.toString().isEmpty())
            continue;
        const QString text = texteChamp(champ(job, QStringLiteral("TAFF_USER%1").arg(n)));
        w.W_Insertion(objWord, text);
        w.W_CarGauche(objWord, int(text.size()), 1);
        w.W_EditionSignet(objWord, bookmark);
    }
    if (!objWord || objWord->ended())
        return;
    word::Document *doc = objWord->activeDocument();
    if (!aDesChamps(*doc))
        return;
    for (int n = 1; n <= 10; ++n) {
        const QVariant label =
            tpar->eof() ? QVariant() : champ(*tpar, QStringLiteral("TPAR_AFFUSERX%1_LIB").arg(n));
        if (label.toString().isEmpty())
            continue;
        for (word::CheckBox box : doc->checkBoxes()) {
            if (box.name() != QStringLiteral("AFFUSERX%1").arg(n))
                continue;
            const QVariant value = champ(job, QStringLiteral("TAFF_USERX%1").arg(n));
            if (value.isValid() && !value.isNull())
                box.setChecked(value.toBool());
            break;
        }
    }
}

namespace {

void composer(WordObject &objWord, db::Recordset &customer,
              const QList<QPair<const char *, const char *>> &rows)
{
    GWORD &w = Obj_Word();
    for (const auto &[bookmark, field] : rows) {
        const QString name = QString::fromLatin1(bookmark);
        if (!w.W_Existe_Signet(objWord, name))
            continue;
        const QVariant value = customer.value(QString::fromLatin1(field));
        if (value.isNull())
            continue;
        w.W_Insertion(objWord, texteChamp(value));
        w.W_CarGauche(objWord, int(texteChamp(value).size()), 1);
        w.W_EditionSignet(objWord, name);
    }
}

} // namespace

void compo_user_cli(WordObject &objWord, db::Recordset &customer)
{
    composer(objWord, customer, {{"CLIUSER1", "TCLI_USER1"}, {"CLIUSER2", "TCLI_USER2"}});
}

void compo_notes_cli(WordObject &objWord, db::Recordset &customer)
{
    composer(objWord, customer,
             {{"CLINOTES1", "TCLI_Notes1"}, {"CLINOTES2", "TCLI_Notes2"}, {"CLINOTES3", "TCLI_Notes3"}});
}

} // namespace office
