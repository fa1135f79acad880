#include "affmodstandard.h"

#include "wordtemplates.h"

#include <QFile>

using namespace wordtest;

namespace affmodstd {

namespace {

QString champ(const char *name, const char *placeholder)
{
    return bm(QString::fromLatin1(name), r(QString::fromUtf8(placeholder)));
}

bool ecrire(const QString &path, const DocxBuilder &b, QString *error)
{
    const QByteArray bytes = b.build();
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size()) {
        if (error)
            *error = f.fileName() + QStringLiteral(": ") + f.errorString();
        return false;
    }
    return true;
}

} // namespace

DocxBuilder modeleStandard()
{
    DocxBuilder b;
    b.kind = DocxBuilder::Dotx;
    b.body = p(r("CONFIRMATION DE COMMANDE", "<w:b/>")) +
             p(r("Affaire ") + champ("TAFS_NUMAFF", "XXXX") + r(" : ") + champ("TAFS_LIBOPE", "libellé")) +
             p(r("Votre commande ") + champ("TAFS_NumCmde", "(sans numéro)") + r(" du ") +
               champ("TAFS_DatCmde", "-")) +
             p(r("Livraison souhaitée le ") + champ("TAFS_DatLivrSouh", "-")) +
             p(r("Notes : ") + champ("TAFS_Notes1", "(aucune note)")) +
             p(r("Client ") + champ("TCLI_RS", "RAISON SOCIALE")) + p(champ("TCLI_Adr1", "adresse")) +
             p(champ("TCLI_CodP", "code postal") + r(" ") + champ("TCLI_Ville", "ville")) +
             p(r("Client validé ") + caseACocher(QStringLiteral("TCLI_Valide")) +
               r(" Frais de facturation ") + caseACocher(QStringLiteral("TCLI_FraisFac")));
    return b;
}

DocxBuilder confirmationDemo()
{
    DocxBuilder b;
    b.body = p(r("CONFIRMATION DE COMMANDE", "<w:b/>")) +
             p(r("Affaire ") + bm("TAFS_NUMAFF", r("5001")) + r(" : ") +
               bm("TAFS_LIBOPE", r("Contrôle annuel des hayons"))) +
             p(r("Client ") + bm("TCLI_RS", r("Carrosserie Martin SARL"))) +
             p(r("Contrôle des hayons de la flotte au dépôt du client, sur rendez-vous."));
    return b;
}

DocxBuilder planDemo()
{
    DocxBuilder b;
    b.body = p(r("PLAN DE POSE", "<w:b/>")) + p(r("Affaire 5001 : contrôle annuel des hayons.")) +
             p(r("Accès au dépôt par le portail nord ; prévoir le pont élévateur."));
    return b;
}

bool ecrireModeles(const QString &modeles, const QString &documents, QString *error)
{
    // Shipped without placeholders: a field the job leaves empty prints nothing.
    return ecrire(modeles + QStringLiteral("AFFMOD_Standard.dotx"), sansReperes(modeleStandard()), error) &&
           ecrire(documents + QStringLiteral("5001_Confirmation.Doc"), confirmationDemo(), error) &&
           ecrire(documents + QStringLiteral("5001_Plan de pose.Doc"), planDemo(), error);
}

} // namespace affmodstd
