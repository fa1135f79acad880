#include "demo/democlasseurs_p.h"

#include "core/errors.h"
#include "db/database.h"
#include "excel/workbook.h"

#include <QDir>

namespace demo {

namespace {

using excel::CellValue;

CellValue t(const char *utf8)
{
    return CellValue::text(QString::fromUtf8(utf8));
}

// The job's names, in the order the sheet fill writes them, with their labels.
const char *const nomsAffaire[][2] = {
    {"NUMCDECLI", "Commande client"},
    {"NUMAFF", "N° affaire"},
    {"CODCLI", "Code client"},
    {"CONTACT", "Contact"},
    {"DATCREA", "Créée le"},
    {"QTEVEH", "Nombre de véhicules"},
    {"DATCHASS", "Dépôt le"},
    {"DATCHASSPREV", "Dépôt prévu"},
    {"DATLIVR", "Livraison prévue"},
    {"DATLIVRSOUH", "Livraison souhaitée"},
    {"NUMDEV", "Devis"},
    {"TMPSPREV", "Temps prévu"},
    {"TYPTRAV", "Type de travail"},
    {"STYPTRAV", "Sous-type"},
    {"COMMERCIAL", "Commercial"},
    {"CM", "CM"},
    {"NOTES1", "Notes 1"},
    {"NOTES2", "Notes 2"},
    {"NATVEH", "Véhicule"},
    {"IMMATR", "Immatriculation"},
    {"COMPLIDENT", "N° de série"},
    {"LIBOPE", "Opération"},
    {"DETAIL", "Détail"},
    {"CLIUSER1", "Client, zone 1"},
    {"CLIUSER2", "Client, zone 2"},
    {"CLINOTES1", "Client, notes 1"},
    {"CLINOTES2", "Client, notes 2"},
    {"CLINOTES3", "Client, notes 3"},
    {"CLIRS", "Client"},
    {"CLIADR1", "Adresse"},
    {"CLIADR2", "Adresse (suite)"},
    {"CLICODP", "Code postal"},
    {"CLIVILLE", "Ville"},
    {"CLITEL", "Téléphone"},
    {"CLIFAX", "Fax"},
    {"CLICONTACT", "Contact client"},
};

} // namespace

void demoClasseurs(db::Database &appli, const QString &famille)
{
    const QString dossier = famille + QStringLiteral("Modeles Excel/");
    try {
        if (!QDir().mkpath(dossier))
            throw excel::ExcelError(QStringLiteral("impossible de créer le dossier %1").arg(dossier));
        excel::Workbook modele =
            excel::Workbook::create({QStringLiteral("Calcul"), QStringLiteral("Tarifs")});
        excel::Sheet calcul = modele.sheet(1);
        calcul.setCell(1, 1, t("Calcul de l'affaire"));

        // The job's cells: labels in A and D, named cells in B and E; the free fields below.
        const int parColonne = int(std::size(nomsAffaire) + 1) / 2;
        for (int i = 0; i < int(std::size(nomsAffaire)); ++i) {
            const int ligne = 3 + i % parColonne;
            const int colonne = i < parColonne ? 1 : 4;
            calcul.setCell(ligne, colonne, t(nomsAffaire[i][1]));
            modele.setDefinedName(QString::fromLatin1(nomsAffaire[i][0]), 1,
                                  {{ligne, colonne + 1}, {ligne, colonne + 1}});
        }
        const int zones = 3 + parColonne + 1;
        for (int n = 1; n <= 22; ++n) {
            const int ligne = zones + (n - 1) % 11;
            const int colonne = n <= 11 ? 1 : 4;
            calcul.setCell(ligne, colonne, CellValue::text(QStringLiteral("Zone libre %1").arg(n)));
            modele.setDefinedName(QStringLiteral("AFFUSER%1").arg(n), 1,
                                  {{ligne, colonne + 1}, {ligne, colonne + 1}});
        }

        // The calculation table: its header row carries the column names.
        const int entete = zones + 12;
        const char *const colonnes[] = {"CODART",  "QTE",      "LIBART1", "LIBART2", "CODFOURN",
                                        "PRIXACH", "LONGUEUR", "LARGEUR", "NOMBRE"};
        calcul.setCell(entete, 1, t("Marque"));
        for (int c = 0; c < int(std::size(colonnes)); ++c) {
            calcul.setCell(entete, c + 2, CellValue::text(QString::fromLatin1(colonnes[c])));
            modele.setDefinedName(QString::fromLatin1(colonnes[c]), 1, {{entete, c + 2}, {entete, c + 2}});
        }
        calcul.setCell(entete, 11, t("Choisie"));
        const QList<QList<CellValue>> lignes = {
            {t("#"),
             t("TOLE-ALU2"),
             CellValue::number(6),
             t("Tôle aluminium "),
             t("2 mm"),
             {},
             {},
             CellValue::number(2.5),
             CellValue::number(1.25),
             CellValue::number(4)},
            {t("#"), t("VIS-M8"), CellValue::number(200), t("Vis TH M8x25")},
            {t("#"), t("RIVET-POP"), CellValue::number(150), t("Rivets pop aluminium"), {}, t("VISSERIE")},
            {t("#"),
             t("MO*SOUD"),
             CellValue::number(8),
             t("Soudure de la caisse"),
             {},
             {},
             CellValue::number(45)},
            {{}, {}, {}, t("Options")},
            {{}, t("HAYON-1500"), CellValue::number(1), t("Hayon élévateur 1500 kg")},
            {{}, t("JOINT-EPDM"), CellValue::number(12), t("Joint EPDM au mètre")},
            {{},
             t("MO*PEINT"),
             CellValue::number(3.5),
             t("Peinture des options"),
             {},
             {},
             CellValue::number(45)},
        };
        for (int i = 0; i < int(lignes.size()); ++i)
            calcul.setRow(entete + 1 + i, lignes[i]);
        // The options are chosen by their boxes, named after their rows' last three digits.
        for (int ligne = entete + 6; ligne <= entete + 8; ++ligne)
            calcul.addCheckBox(QStringLiteral("CHK_%1").arg(ligne % 1000, 3, 10, QLatin1Char('0')),
                               {ligne, 12}, excel::CellRef{ligne, 11},
                               ligne == entete + 6 ? excel::CheckBox::State::Checked
                                                   : excel::CheckBox::State::Unchecked);

        excel::Sheet tarifs = modele.sheet(2);
        tarifs.setCell(1, 1, t("Taux horaire de l'atelier"));
        tarifs.setCell(1, 2, CellValue::number(45));
        modele.setDefinedName(QStringLiteral("TAUX"), 2, {{1, 2}, {1, 2}});
        modele.saveAsTemplate(dossier + QStringLiteral("CALCUL.xltx"));
    } catch (const excel::ExcelError &e) {
        throw core::AppError(0, e.message());
    }
    appli.execute(QStringLiteral("UPDATE TPAR SET TPAR_PATH_EXCEL = ?, TPAR_NOMFICH_EXCEL = ?"),
                  {dossier, QStringLiteral("*.XLT*")});
}

void demoTarifsHorsStock(db::Database &achats)
{
    achats.execute(
        QStringLiteral("INSERT INTO TTRF (TTRF_CODART, TTRF_CODFOURN, TTRF_VARIANTE, TTRF_REFFOURN, "
                       "TTRF_DELAI, TTRF_Punit) VALUES ('*', 'VISSERIE', '', 'RIVET-POP', 5, 0.12)"));
}

} // namespace demo
