#include "jobs/classeur.h"

#include "core/context.h"
#include "core/reglages.h"
#include "core/trad.h"
#include "db/database.h"
#include "db/recordset.h"
#include "desktop/runlog.h"
#include "excel/conversion.h"
#include "excel/excelerror.h"
#include "excel/handoff.h"
#include "excel/spreadsheetprogram.h"
#include "excel/workbook.h"
#include "forms/messages.h"
#include "forms/values.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cmath>
#include <limits>

namespace jobs {

namespace {

// The file of that name in the folder, found without regard to case; empty when none.
QString fichierSansCasse(const QString &dossier, const QString &nom)
{
    const QDir dir(dossier);
    if (QFileInfo(dir.filePath(nom)).isFile())
        return dir.filePath(nom);
    for (const QString &f : dir.entryList(QDir::Files | QDir::Hidden))
        if (f.compare(nom, Qt::CaseInsensitive) == 0)
            return dir.filePath(f);
    return {};
}

// The run's hand-over.
struct ClasseurRemis {
    excel::Handoff remise;
};

bool estBlanc(const QString &texte)
{
    return texte.trimmed().isEmpty();
}

// A field handed over with its own type; a date at midnight is a date alone.
excel::CellValue typee(const QVariant &valeur)
{
    if (valeur.typeId() == QMetaType::QDateTime && valeur.toDateTime().time() == QTime(0, 0))
        return excel::CellValue::date(valeur.toDateTime().date());
    return excel::CellValue::fromVariant(valeur);
}

// A field turned into text first, a Null giving an empty text.
excel::CellValue enTexte(const QVariant &valeur)
{
    if (valeur.isNull())
        return excel::CellValue::text(QString());
    if (valeur.typeId() == QMetaType::QDateTime || valeur.typeId() == QMetaType::QDate ||
        valeur.typeId() == QMetaType::Double)
        return excel::CellValue::text(typee(valeur).toString());
    return excel::CellValue::text(valeur.toString());
}

} // namespace

// --- Templates

QString motifModeles(const QString &nomFichExcel)
{
    return estBlanc(nomFichExcel) ? QStringLiteral("*.XLT*") : nomFichExcel;
}

QString entreeModele(const QString &nomFichier)
{
    QString entree = QFileInfo(nomFichier).fileName().toUpper();
    entree.remove(QStringLiteral(".XLTX"));
    entree.remove(QStringLiteral(".XLT"));
    return entree;
}

QStringList Liste_Modeles(const QString &dossier, const QString &motif)
{
    QStringList entrees;
    if (motif.contains(QLatin1Char('/')) || motif.contains(QLatin1Char('\\')) || estBlanc(dossier))
        return entrees;
    const QDir dir(dossier);
    for (const QString &f : dir.entryList({motif}, QDir::Files, QDir::Name | QDir::IgnoreCase))
        entrees << entreeModele(f);
    return entrees;
}

QString Fichier_Modele(const QString &dossier, const QString &entree)
{
    if (entree.contains(QLatin1Char('/')) || entree.contains(QLatin1Char('\\')))
        return {};
    const QString xltx = fichierSansCasse(dossier, entree + QStringLiteral(".xltx"));
    return xltx.isEmpty() ? fichierSansCasse(dossier, entree + QStringLiteral(".xlt")) : xltx;
}

// --- Names and folders

std::optional<qint16> numSeqChoisi(const QString &texte)
{
    const std::optional<double> lu = forms::parseNumber(texte.trimmed());
    if (!lu)
        return std::nullopt;
    const double nombre = *lu;
    const double entier = std::nearbyint(nombre); // the default rounding: halves to even
    if (entier < std::numeric_limits<qint16>::min() || entier > std::numeric_limits<qint16>::max())
        return std::nullopt;
    return qint16(entier);
}

std::optional<QString> partieUnite(bool multiUnites, bool classeurCommun, int numSeq)
{
    if (!multiUnites)
        return std::nullopt;
    return classeurCommun ? QString() : QString::number(numSeq);
}

QString nomClasseur(const QString &entree, const QString &numAff, const std::optional<QString> &unite)
{
    QString nom = entree + QLatin1Char('_') + numAff;
    if (unite)
        nom += QLatin1Char('_') + *unite;
    return nom + QStringLiteral(".xls");
}

std::optional<QString> Chercher_Classeur(const QStringList &dossiers, const QString &nom, QString *erreur)
{
    for (const QString &dossier : dossiers) {
        if (estBlanc(dossier))
            continue;
        if (const QString xls = fichierSansCasse(dossier, nom); !xls.isEmpty())
            return xls;
        const QString xlsx = fichierSansCasse(dossier, nom + QLatin1Char('x'));
        if (xlsx.isEmpty())
            continue;
        // The workbook is always opened and saved under its .xls name.
        const QString renomme = xlsx.chopped(1);
        if (!QFile::rename(xlsx, renomme)) {
            if (erreur)
                *erreur = QStringLiteral("Impossible de renommer %1 en %2")
                              .arg(QDir::toNativeSeparators(xlsx), QFileInfo(renomme).fileName());
            return std::nullopt;
        }
        return renomme;
    }
    return std::nullopt;
}

ChoixClasseur choixClasseur(bool conserver, bool confirmeEcrasement)
{
    return !conserver && confirmeEcrasement ? ChoixClasseur::Ecraser : ChoixClasseur::Conserver;
}

ClasseurOuvert Ouvrir_Classeur(const QString &modele, const QString &chemin, bool nouveau,
                               const word::Settings &office)
{
    ClasseurOuvert ouvert;
    ouvert.chemin = chemin;
    ouvert.nouveau = nouveau;
    if (nouveau) {
        excel::Workbook classeur = excel::openConverted(modele, office);
        // The save replaces an earlier file in one rename.
        classeur.save(chemin);
        ouvert.feuilles = classeur.sheetNames();
    } else {
        ouvert.feuilles = excel::openConverted(chemin, office).sheetNames();
    }
    return ouvert;
}

// --- Filling

DonneesClasseur Donnees_Classeur(db::Database &appli, const QString &numAff, bool multiUnites,
                                 int numSeqVehicule)
{
    DonneesClasseur d;
    auto affaire = appli.openRecordset(QStringLiteral("SELECT * FROM TAFF WHERE TAFF_Numaff = ?"), {numAff});
    if (affaire->eof())
        return d;
    d.affaireTrouvee = true;
    auto champ = [&](const char *nom) { return affaire->value(QString::fromLatin1(nom)); };
    auto selectionne = [&](const char *nom, excel::CellValue valeur) {
        d.noms.append({QString::fromLatin1(nom), std::move(valeur), FaconEcriture::Selectionnee});
    };
    auto direct = [&](const char *nom, excel::CellValue valeur) {
        d.noms.append({QString::fromLatin1(nom), std::move(valeur), FaconEcriture::Directe});
    };

    selectionne("NUMCDECLI", typee(champ("TAFF_NumCmde")));
    direct("NUMAFF", enTexte(champ("TAFF_Numaff")));
    selectionne("CODCLI", typee(champ("TAFF_CodCli")));
    selectionne("CONTACT", enTexte(champ("TAFF_Contact")));
    selectionne("DATCREA", typee(champ("TAFF_DatCrea")));
    selectionne("QTEVEH", typee(champ("TAFF_QTE")));
    // A drop-off date not known yet leaves its cell as it is.
    if (!champ("TAFF_DatDepot").isNull())
        selectionne("DATCHASS", typee(champ("TAFF_DatDepot")));
    if (!champ("TAFF_DatDepotPrev").isNull())
        selectionne("DATCHASSPREV", typee(champ("TAFF_DatDepotPrev")));
    selectionne("DATLIVR", typee(champ("TAFF_DatLivrPrev")));
    selectionne("DATLIVRSOUH", typee(champ("TAFF_DatLivrSouh")));
    selectionne("NUMDEV", typee(champ("TAFF_NumDev")));
    selectionne("TMPSPREV", typee(champ("TAFF_TmpsPrev")));
    selectionne("TYPTRAV", enTexte(champ("TAFF_TypTrav")));
    selectionne("STYPTRAV", enTexte(champ("TAFF_STYPTRAV")));
    selectionne("COMMERCIAL", enTexte(champ("TAFF_Cal")));
    selectionne("CM", enTexte(champ("TAFF_CM")));
    selectionne("NOTES1", typee(champ("TAFF_Notes1")));
    selectionne("NOTES2", typee(champ("TAFF_Notes2")));
    selectionne("NATVEH", typee(champ("TAFF_NatVeh")));

    if (multiUnites) {
        auto unite = appli.openRecordset(QStringLiteral("SELECT TAFF_DETAIL_Ident, TAFF_DETAIL_ComplIdent "
                                                        "FROM TAFF_DETAIL WHERE TAFF_DETAIL_Numaff = ? AND "
                                                        "TAFF_DETAIL_NumSeq = ? ORDER BY TAFF_DETAIL_Id"),
                                         {numAff, numSeqVehicule});
        if (!unite->eof()) {
            selectionne("IMMATR", enTexte(unite->value(QStringLiteral("TAFF_DETAIL_Ident"))));
            selectionne("COMPLIDENT", enTexte(unite->value(QStringLiteral("TAFF_DETAIL_ComplIdent"))));
        }
    } else {
        direct("IMMATR", enTexte(champ("TAFF_Immatr")));
        direct("COMPLIDENT", enTexte(champ("TAFF_ComplIdent")));
    }

    selectionne("LIBOPE", typee(champ("TAFF_LibOpe")));
    selectionne("DETAIL", typee(champ("TAFF_DETAIL")));
    for (int n = 1; n <= 22; ++n)
        d.noms.append({QStringLiteral("AFFUSER%1").arg(n),
                       enTexte(affaire->value(QStringLiteral("TAFF_USER%1").arg(n))),
                       FaconEcriture::Selectionnee});

    d.codeClient = champ("TAFF_CodCli").toString();
    auto client =
        appli.openRecordset(QStringLiteral("SELECT * FROM TCLI WHERE TCLI_CODE = ?"), {d.codeClient});
    if (client->eof())
        return d;
    d.clientTrouve = true;
    const struct {
        const char *nom;
        const char *champ;
    } clients[] = {{"CLIUSER1", "TCLI_USER1"},   {"CLIUSER2", "TCLI_USER2"},   {"CLINOTES1", "TCLI_Notes1"},
                   {"CLINOTES2", "TCLI_Notes2"}, {"CLINOTES3", "TCLI_Notes3"}, {"CLIRS", "TCLI_RS"},
                   {"CLIADR1", "TCLI_ADR1"},     {"CLIADR2", "TCLI_ADR2"},     {"CLICODP", "TCLI_CODP"},
                   {"CLIVILLE", "TCLI_VILLE"},   {"CLITEL", "TCLI_TEL1"},      {"CLIFAX", "TCLI_FAX1"}};
    for (const auto &c : clients)
        selectionne(c.nom, typee(client->value(QString::fromLatin1(c.champ))));
    selectionne("CLICONTACT", enTexte(champ("TAFF_Contact")));
    return d;
}

void Ecrire_Cellule(excel::Workbook &classeur, const QString &nom, const excel::CellValue &valeur)
{
    try {
        classeur.setNamedValue(nom, valeur);
    } catch (const excel::ExcelError &) {
        // A value the cell refuses leaves it as it was.
    }
}

int Remplir_Feuille(excel::Workbook &classeur, int feuille, const QList<NomRempli> &noms)
{
    classeur.setActiveSheet(feuille);
    int ecrits = 0;
    for (const NomRempli &n : noms) {
        const auto plage = classeur.namedRange(n.nom);
        if (!plage)
            continue;
        try {
            if (n.facon == FaconEcriture::Directe) {
                classeur.setNamedValue(n.nom, n.valeur);
            } else {
                if (plage->sheetIndex != feuille)
                    continue;
                classeur.sheet(feuille).setCell(plage->range.first.row, plage->range.first.column, n.valeur);
            }
            ++ecrits;
        } catch (const excel::ExcelError &) {
            // The quiet rule of the fill: the name is passed over.
        }
    }
    return ecrits;
}

FeuilleRemplie Remplir_Classeur(const QString &chemin, const QString &nomFeuille, bool rafraichir,
                                const QList<NomRempli> &noms, const word::Settings &office)
{
    excel::Workbook classeur = excel::openConverted(chemin, office);
    FeuilleRemplie r;
    if (classeur.sheetCount() == 1) {
        r.feuille = 1;
    } else if (const auto index = classeur.sheetIndex(nomFeuille)) {
        r.feuille = *index;
    } else {
        r.feuille = classeur.activeSheetIndex();
        r.feuilleTrouvee = false;
    }
    if (rafraichir)
        r.nomsEcrits = Remplir_Feuille(classeur, r.feuille, noms);
    else
        classeur.setActiveSheet(r.feuille);
    classeur.save(chemin);
    return r;
}

excel::Handoff &App_Excel()
{
    return core::ctx().state<ClasseurRemis>().remise;
}

void Remettre_Classeur(const QString &chemin, const QStringList &commande)
{
    App_Excel().end();
    App_Excel() = excel::Handoff::start(chemin, commande);
}

QString messageClasseurOuvert()
{
    return core::TRAD(QStringLiteral("Le classeur ")) + QFileInfo(App_Excel().path()).fileName() +
           core::TRAD(QStringLiteral(" est encore ouvert dans le tableur.")) + QLatin1Char('\r') +
           core::TRAD(QStringLiteral("Enregistrez-le et fermez-le, puis recommencez."));
}

bool Classeur_Libere_Par_Utilisateur()
{
    excel::Handoff &remise = App_Excel();
    if (remise.isOpenElsewhere()) {
        forms::messageBox(messageClasseurOuvert() + QLatin1Char('\r') +
                          core::TRAD(QStringLiteral("Il est ouvert sur le poste ")) +
                          excel::Handoff::lockHostOf(excel::Handoff::lockFileOf(remise.path())) +
                          QLatin1Char('.'));
        return false;
    }
    const QString question =
        messageClasseurOuvert() + QLatin1Char('\r') + QLatin1Char('\r') +
        core::TRAD(QStringLiteral("Le tableur est-il déjà fermé (arrêté sans retirer son verrou) ?")) +
        QLatin1Char('\r') +
        core::TRAD(QStringLiteral("Oui : son verrou est renommé près du classeur et l'opération continue."));
    if (forms::messageBox(question, QMessageBox::Yes | QMessageBox::No, QMessageBox::Question,
                          QMessageBox::No) != QMessageBox::Yes)
        return false;
    try {
        const QString ecarte = remise.setLockAside();
        desktop::RunLog::append(QStringLiteral("Verrou du tableur mis de côté : ") + ecarte);
    } catch (const excel::ExcelError &e) {
        forms::messageBox(e.message(), QMessageBox::Ok, QMessageBox::Warning);
        return false;
    }
    return true;
}

EtatClasseurRemis etatClasseurRemis()
{
    const excel::Handoff &remise = App_Excel();
    if (!remise.isActive())
        return EtatClasseurRemis::Aucun;
    if (remise.isOpen())
        return EtatClasseurRemis::Ouvert;
    return remise.isChanged() ? EtatClasseurRemis::Modifie : EtatClasseurRemis::Inchange;
}

void Terminer_Remise(bool conserverCalcul)
{
    excel::Handoff remise = std::move(App_Excel());
    App_Excel() = excel::Handoff();
    if (remise.isActive() && !conserverCalcul && remise.isChanged())
        remise.restore();
}

QStringList commandeTableur()
{
    return excel::spreadsheetCommand(core::reglage(QStringLiteral("Excel/Tableur")));
}

} // namespace jobs
