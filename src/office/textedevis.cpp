#include "office/textedevis.h"

#include "core/errors.h"
#include "word/document.h"

#include <QFileInfo>

namespace office {

namespace {

// A direct Word step of the routine: a failure is shown and the routine goes on.
template <class F> void etape(F &&f)
{
    try {
        f();
    } catch (...) {
        core::showTrap(QStringLiteral("Proc. Charger_Texte_Devis : \r") + erreurCourante().description);
    }
}

} // namespace

QString Charger_Texte_Devis(WordObject &objWord, const QString &path)
{
    if (!QFileInfo(path).isFile())
        return {};
    GWORD &w = Obj_Word();
    word::Document *caller =
        objWord && !objWord->ended() && objWord->hasActiveDocument() ? objWord->activeDocument() : nullptr;
    // Read-only: nothing done to the quote below can reach its file.
    w.W_FichierOuvrirRO(objWord, path);
    if (!objWord || objWord->ended() || !objWord->hasActiveDocument() || objWord->activeDocument() == caller)
        return {}; // not opened (the opening said why): the caller's document stays as it is
    word::Document *quote = objWord->activeDocument();

    w.W_DebutDocument(objWord);
    w.W_EditionAtteindre(objWord, QStringLiteral("NUMDEV"));

    // The amount lines: a whole table, or a whole line.
    for (const char *name : {"SMTBRUT", "SMTNET", "SMTREM", "DEVISE"}) {
        if (!w.W_Existe_Signet(objWord, QString::fromLatin1(name)))
            continue;
        bool inTable = false;
        etape([&] { inTable = quote->selection().information(word::Information::WithInTable).toBool(); });
        if (inTable) {
            w.W_TableauSelectionnerTableau(objWord);
            w.W_EditionCouper(objWord);
        } else {
            etape([&] {
                word::Selection &s = quote->selection();
                s.homeKey(word::Unit::Line, word::Movement::Move);
                s.endKey(word::Unit::Line, word::Movement::Extend);
                s.remove(1);
            });
        }
    }

    // Everything from the end mark of the text.
    if (w.W_EditionAtteindre(objWord, QStringLiteral("FINTEXTE"))) {
        w.W_FinDocument(objWord, 1);
        etape([&] { quote->selection().remove(1); });
    }

    // Only the first section.
    int sections = 1;
    etape([&] { sections = quote->sectionCount(); });
    if (sections > 1) {
        w.W_DebutDocument(objWord);
        etape([&] {
            quote->selection().goTo(word::GoToItem::Section, word::GoToDirection::Next, 1, QString());
        });
        w.W_CarGauche(objWord, 2, 0);
        w.W_FinDocument(objWord, 1);
        etape([&] { quote->selection().remove(1); });
    }

    w.W_DebutDocument(objWord);
    if (w.W_Existe_Signet(objWord, QStringLiteral("DEBTEXTE")))
        w.W_EditionAtteindre(objWord, QStringLiteral("DEBTEXTE"));
    else
        w.W_EditionAtteindre(objWord, QStringLiteral("NUMDEV"));

    etape([&] {
        word::Bookmarks bookmarks = quote->bookmarks();
        for (const QString &name : bookmarks.names())
            bookmarks.remove(name);
    });

    // The text starts with the paragraph after the one holding the start mark.
    w.W_CarDroite(objWord, 1, 0);
    w.W_ParaVersBas(objWord, 1, 0);
    w.W_FinDocument(objWord, 1);
    w.W_EditionCopier(objWord);

    QString text;
    etape([&] { text = objWord->clipboardText(); });

    w.W_FichierFermer(objWord, 2);
    if (caller && objWord && !objWord->ended() && objWord->documents().contains(caller))
        objWord->activate(caller);
    return text;
}

} // namespace office
