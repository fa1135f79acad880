#include "office/appelword.h"

#include "core/errors.h"
#include "core/trad.h"
#include "desktop/msgbox.h"

#include <QFileInfo>

namespace office {

bool appel_word(WordObject &objWord, const QString &modele)
{
    try {
        if (!modele.isEmpty()) {
            bool found = false;
            for (const char *ext : {".dotx", ".dot", ".dotm"})
                found = found || QFileInfo(modele + QLatin1String(ext)).isFile();
            if (!found) {
                desktop::msgBox(core::TRAD(QStringLiteral("Le fichier modèle <")) + modele +
                                core::TRAD(QStringLiteral(".dotx> est introuvable.")));
                return false;
            }
        }
        GWORD &w = Obj_Word();
        w.W_CreationObjet(objWord);
        w.W_FenAppAfficher(objWord);
        w.W_FenAppRestauration(objWord);
        w.W_FenAppDeplacement(objWord, QStringLiteral("Microsoft Word"), 0, 0);
        w.W_FenAppDimension(objWord, QStringLiteral("Microsoft Word"), 600, 450);
        if (!(modele.isEmpty() ? w.W_FichierNouveau(objWord) : w.W_FichierNouveau(objWord, modele)))
            return false;
        w.W_AffichagePage(objWord);
        if (!w.W_FenDocAgrandissement(objWord, 1))
            return false;
        if (w.W_AffichageRegle(objWord))
            w.W_AffichageRegle(objWord, false);
        // Activation: the document is shown to the user in the desktop's word processor as soon
        // as it is saved. The fast-start key of the general parameters is not sent: the word
        // processor has no window of the program's to receive it.
        QString error;
        if (objWord && !objWord->activateWord(&error))
            throw core::AppError(5, error);
        return true;
    } catch (...) {
        core::showTrap(core::trapText(QStringLiteral("Proc. APPLI/appel_word"), core::currentErrorInfo()));
        return false;
    }
}

} // namespace office
