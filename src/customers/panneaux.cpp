#include "customers/panneaux.h"

#include "core/cp1252.h"
#include "core/reglages.h"
#include "core/valeurs.h"
#include "db/database.h"
#include "forms/values.h"
#include "reference/regles.h"

#include <QDir>
#include <QFileInfo>
#include <QMap>
#include <QProcess>
#include <cmath>

namespace customers {

// --- Invoices

MontantsFacture Calcul_Montants_Facture(double htProduits, double tvaProduits, double port,
                                        const QString &codTvaPort, double fraisFac,
                                        const QString &codTvaFrais, double regle, reference::TauxTVA &tva)
{
    const double tvaPort = tva.montant(port, codTvaPort);
    const double tvaFrais = tva.montant(fraisFac, codTvaFrais);
    MontantsFacture m;
    m.totalTva = tvaPort + tvaProduits + tvaFrais;
    m.ttc = htProduits + port + fraisFac + tvaProduits + tvaPort + tvaFrais;
    m.resteDu = core::Arrondi(m.ttc - regle, 2);
    return m;
}

QString Reste_Du_SQL(const QString &table)
{
    // The stored amounts and rates as numbers of their own decimals on PostgreSQL (a double
    // enters NUMERIC by 15 digits, a real by 6), so that halves round as Arrondi rounds them;
    // SQLite rounds its doubles by their 15 significant digits. The rate is taken to 4 decimals:
    // a real read as a double on SQLite carries the noise of its single precision. The code is
    // compared as the look-ups of the rates compare it, trimmed and in any letter case.
    const auto champ = [&table](const char *nom) -> QString {
        return table + QLatin1Char('.') + QLatin1String(nom);
    };
    const auto terme = [&champ](const char *nom) {
        return QStringLiteral("COALESCE(%1, 0)").arg(champ(nom));
    };
    const auto tva = [&champ](const char *base, const char *code) {
        return QStringLiteral(
                   "COALESCE((SELECT ROUND(CAST(%1 AS NUMERIC) * ROUND(CAST(TTVA.TTVA_Taux AS NUMERIC), 4) "
                   "/ 100.0, 2) FROM TTVA WHERE UPPER(TTVA.TTVA_Code) = UPPER(TRIM(%2))), 0)")
            .arg(champ(base), champ(code));
    };
    return QStringLiteral(
               "CAST(ROUND(CAST(%1 + %2 + %3 + %4 - %5 AS NUMERIC) + %6 + %7, 2) AS DOUBLE PRECISION)")
        .arg(terme("TFAC_MtHT"), terme("TFAC_MtTVA"), terme("TFAC_FraisTransp"), terme("TFAC_FraisFac"),
             terme("TFAC_Regle"), tva("TFAC_FraisTransp", "TFAC_CodTVAPort"),
             tva("TFAC_FraisFac", "TFAC_CodTVAFraisFac"));
}

QString requeteFacturesClient()
{
    return QStringLiteral("SELECT TFAC_NumFact, TFAC_DatFact, TFAC_NumAff, TFAC_MtHT, TFAC_MtTVA, "
                          "TFAC_FRAISTRANSP, TFAC_CodTVAPort, TFAC_FraisFac, TFAC_CodTVAFraisFac, "
                          "TFAC_Regle, TFAC_CodCli FROM TFAC WHERE TFAC_CodCli = ? "
                          "ORDER BY TFAC_DatFact DESC, TFAC_NumFact DESC");
}

QString requeteNombreFacturesClient()
{
    return QStringLiteral("SELECT COUNT(*) FROM TFAC WHERE TFAC_CodCli = ?");
}

// --- Documents

namespace {

const QString kPrefixeModele = QStringLiteral("CLIMOD_");

// The base names of the folder's files that begin with the prefix and end with one of the
// extensions (letter case of the extension ignored), the prefix and extension taken off.
QStringList nomsFichiers(const QString &folder, const QString &prefixe, const QStringList &extensions)
{
    QMap<QString, bool> noms;
    // No name filter: a code may hold characters that a filter would read as a pattern.
    const QStringList fichiers = QDir(folder).entryList(QDir::Files, QDir::Name);
    for (const QString &nom : fichiers) {
        if (!nom.startsWith(prefixe))
            continue;
        for (const QString &ext : extensions) {
            if (nom.size() > prefixe.size() + ext.size() && nom.endsWith(ext, Qt::CaseInsensitive)) {
                noms.insert(nom.mid(prefixe.size(), nom.size() - prefixe.size() - ext.size()), true);
                break;
            }
        }
    }
    return noms.keys();
}

QString dossier(const QString &folder)
{
    return folder.endsWith(QLatin1Char('/')) || folder.endsWith(QLatin1Char('\\'))
               ? folder
               : folder + QLatin1Char('/');
}

} // namespace

QStringList Liste_Documents_Client(const QString &folder, const QString &code)
{
    if (code.isEmpty())
        return {};
    return nomsFichiers(folder, code + QLatin1Char('_'), {QStringLiteral(".docx"), QStringLiteral(".doc")});
}

QString Fichier_Document_Client(const QString &folder, const QString &code, const QString &name)
{
    const QString base = dossier(folder) + code + QLatin1Char('_') + name;
    if (QFileInfo(base + QStringLiteral(".docx")).isFile())
        return base + QStringLiteral(".docx");
    const QString ancien = code + QLatin1Char('_') + name + QStringLiteral(".doc");
    for (const QString &f : QDir(folder).entryList(QDir::Files))
        if (f.compare(ancien, Qt::CaseInsensitive) == 0 && f.startsWith(code + QLatin1Char('_') + name))
            return dossier(folder) + f;
    return base + QStringLiteral(".docx");
}

bool Document_Client_Existe(const QString &folder, const QString &code, const QString &name)
{
    return QFileInfo(Fichier_Document_Client(folder, code, name)).isFile();
}

QStringList Liste_Modeles_Client(const QString &folder)
{
    return nomsFichiers(folder, kPrefixeModele,
                        {QStringLiteral(".dotx"), QStringLiteral(".dotm"), QStringLiteral(".dot")});
}

QString requeteClientPays()
{
    return QStringLiteral("SELECT TCLI.*, TPAYS.TPAYS_CODE, TPAYS.TPAYS_LIBELLE, TPAYS.TPAYS_Zone FROM TCLI "
                          "LEFT JOIN TPAYS ON TPAYS.TPAYS_CODE = TCLI.TCLI_Pays WHERE TCLI.TCLI_Code = ?");
}

// --- Map hand-off

QString Nom_Pays_Carte(db::Database &appli, const QString &codePays)
{
    if (codePays.isEmpty())
        return QStringLiteral("France");
    const QVariant nom =
        appli.scalar(QStringLiteral("SELECT TPAYS_LIBELLE FROM TPAYS WHERE TPAYS_CODE = ?"), {codePays});
    return nom.isNull() ? QString() : nom.toString();
}

QString Recherche_Adresse(const QString &pays, const QString &ville, const QString &adresse1)
{
    return pays + QStringLiteral(", ") + ville + QStringLiteral(", ") + adresse1;
}

QString Recherche_CodePostal(const QString &pays, const QString &codePostal)
{
    return pays + QStringLiteral(", ") + codePostal;
}

QByteArray Texte_Cp1252(const QString &text)
{
    return core::Texte_Cp1252(text);
}

QByteArray Contenu_Points_Carte(const QString &ville, const QString &rs, const QString &coordonnees,
                                const QString &adresse1)
{
    QString coords = coordonnees;
    coords.replace(QLatin1Char(','), QLatin1Char(';'));
    const QString texte = QStringLiteral("Ville;RS;LATITUDE;LONGITUDE;ICONE;Infos\r\n") + ville +
                          QLatin1Char(';') + rs + QLatin1Char(';') + coords +
                          QStringLiteral(";violet-vide;") + adresse1 + QStringLiteral("\r\n");
    return Texte_Cp1252(texte);
}

QByteArray Contenu_Config_Carte(const QString &programFolder)
{
    const QString texte =
        QStringLiteral("[CONFIG]\r\nCHEMINTXT = ") +
        QDir::toNativeSeparators(dossier(programFolder) + QStringLiteral("TMP_MAPS.TXT")) +
        QStringLiteral("\r\nZoom = 10\r\n////////\r\nFichier CSV:\r\nINFO1;INFO2;LATITUDE;LONGITUDE\r\n");
    return Texte_Cp1252(texte);
}

QStringList Commande_Carte(const QString &familyFolder)
{
    const QString reglage = core::reglage(QString::fromLatin1(cleProgrammeCarte)).toString().trimmed();
    if (reglage.isEmpty())
        return {dossier(familyFolder) + QStringLiteral("WENDIBROK")};
    return QProcess::splitCommand(reglage);
}

} // namespace customers
