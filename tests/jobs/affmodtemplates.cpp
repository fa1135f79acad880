#include "affmodtemplates.h"

#include "wordtemplates.h"

#include <QFile>

using namespace wordtest;

namespace affmodtest {

namespace {

QString champ(const char *name, const char *placeholder = "XXXX")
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

DocxBuilder modeleFiche()
{
    DocxBuilder b;
    b.kind = DocxBuilder::Dotx;
    QStringList contacts;
    contacts << tr({tc(r("Contact", "<w:b/>")), tc(r("Téléphone", "<w:b/>"))});
    for (int n = 1; n <= 4; ++n)
        contacts << tr({tc(p(bm(QStringLiteral("TCLI_CONTACT_NOM%1").arg(n), r("-")))),
                        tc(p(bm(QStringLiteral("TCLI_CONTACT_TEL%1").arg(n), r("-"))))});
    b.body =
        p(r("FICHE DE TRAVAIL", "<w:b/>")) +
        p(r("Affaire ") + champ("TAFF_Numaff") + r(" créée le ") + champ("TAFF_DatCrea")) +
        p(r("Travaux : ") + champ("TAFF_LibOpe", "libellé des travaux")) +
        p(r("Véhicule ") + champ("TAFF_NatVeh") + r(" immatriculé ") + champ("TAFF_Immatr")) +
        p(r("Unité ") + champ("TAFF_IDENT", "identification") + r(" série ") +
          champ("TAFF_COMPLIDENT", "complément")) +
        p(r("Notes : ") + champ("TAFF_Notes1", "(aucune note)")) +
        p(r("Client ") + champ("TCLI_RS", "RAISON SOCIALE")) + p(champ("TCLI_ADR1", "adresse")) +
        p(champ("TCLI_CODP", "code postal") + r(" ") + champ("TCLI_VILLE", "ville")) + tbl(contacts, 2) +
        p(r("Facture ") + champ("TFAC_NumFact", "(non facturée)") + r(" du ") + champ("TFAC_DATFACT", "-")) +
        p(r("Carrosserie isotherme ") + caseACocher(QStringLiteral("TAFF_USERX1")) + r(" Planifiée ") +
          caseACocher(QStringLiteral("TAFF_Planifie")));
    return b;
}

DocxBuilder modelePV()
{
    DocxBuilder b;
    b.kind = DocxBuilder::Dotx;
    b.body = p(r("PROCÈS-VERBAL DE LIVRAISON", "<w:b/>")) + p(r("Affaire ") + champ("TAFF_Numaff")) +
             p(r("Unité ") + champ("TAFF_IDENT", "identification") + r(" série ") +
               champ("TAFF_COMPLIDENT", "complément")) +
             p(r("Livrée à ") + champ("TCLI_RS", "RAISON SOCIALE")) +
             p(r("Facture ") + champ("TFAC_NumFact", "(non facturée)"));
    return b;
}

DocxBuilder documentDemo()
{
    DocxBuilder b;
    b.body = p(r("FICHE DE TRAVAIL", "<w:b/>")) + p(r("Affaire ") + bm("TAFF_Numaff", r("A0101"))) +
             p(r("Travaux : ") + bm("TAFF_LibOpe", r("Caisse frigorifique sur porteur 19 t"))) +
             p(r("Véhicule ") + bm("TAFF_NatVeh", r("Porteur 19 t")) + r(" immatriculé ") +
               bm("TAFF_Immatr", r("AB-123-CD"))) +
             p(r("Contrôler l'étanchéité des portes arrière avant la livraison."));
    return b;
}

bool ecrireModeles(const QString &modeles, const QString &documents, QString *error)
{
    // Shipped without placeholders: a field the job leaves empty prints nothing.
    return ecrire(modeles + QStringLiteral("AFFMOD_Fiche.dotx"), sansReperes(modeleFiche()), error) &&
           ecrire(modeles + QStringLiteral("AFFMOD_PV.dotx"), sansReperes(modelePV()), error) &&
           ecrire(documents + QStringLiteral("A0101_Fiche.Doc"), documentDemo(), error);
}

} // namespace affmodtest
