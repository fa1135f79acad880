#pragma once

// The turnover of a period by activity class without the window: direct sales, sales of
// standard jobs, new builds and repairs of custom jobs, the cost and margin of the product
// sales, and the work table TMP_CHIFFAFF of the workstation that the IMPCHAFF layouts print.

#include "invoicing/numerotationfac.h"

#include <QDate>
#include <QList>
#include <QString>
#include <optional>
#include <utility>

namespace db {
class Database;
}

namespace reports {

// The criteria as the window gathers them; an empty text is no criterion. Codes are those of
// the rows chosen in the combos, labels the combos' texts.
struct CriteresCA {
    QDate debut, fin;        // invalid: no bound
    QString codart;          // article-code prefix: line mode
    QString codcli;          // prefix of the invoiced customer's code
    QString codpl, codpf;    // prefixes of the delivery and invoicing postal codes
    QString categ, libCateg; // category code; text its label contains (then the code is not tested)
    QString cliUser1, cliUser2;
    QString libTypTrav; // the type-of-work combo's text: it hides the product classes
    QString typTrav, sTypTrav, cm, cal, affUser1, affUser2, afsUser1, afsUser2;
    QString stat1, stat2, stat3; // statistics codes
    QString site;                // site code, invoice mode only
    QString sequence;            // "1", "2", "3" (only with a second sequence)
    bool prod = true, sm = true, cliOrig = false;

    bool modeLignes() const { return !codart.trimmed().isEmpty(); }
};

// Which result boxes the criteria leave shown; a class hidden is not counted either.
struct VisibiliteCA {
    bool nego = true, ventesStd = true, frmStd = true, frmSm = true;
};
VisibiliteCA visibiliteCA(const CriteresCA &c);

// What a run gives: the sums, the row count and the texts of the result boxes (empty for a box
// the run does not write).
struct ResultatCA {
    enum class Issue {
        Fait,
        AucuneFacture, // invoice mode, nothing selected: count 0
        AucuneLigne,   // line mode, nothing selected: no box written
        ClientAbsent,  // stopped at a customer missing from TCLI; the rows written stay
    };
    Issue issue = Issue::Fait;
    QString clientAbsent;
    bool modeLignes = false;
    VisibiliteCA visibilite;
    double direct = 0, coutDirect = 0, ventesStd = 0, coutStd = 0, neuf = 0, repa = 0;
    int nombre = 0;

    QString CTX_CumSTD, CTX_MargeSTD, CTX_CumNEGO, CTX_MargeDirect, CTX_TOT_PROD, CTX_MargeTOT;
    QString CTX_CumNEUF, CTX_CumREPA, CTX_TOT_SM, CTX_TOTAL, CTX_NBR, CTL_NBR;
};

// Empties TMP_CHIFFAFF of `loc` and fills it with the run's rows, in one transaction committed
// when the run ends (at a missing customer too) and rolled back when it throws, so that a
// failure leaves the table as the previous run left it. Typed values are bound parameters.
ResultatCA traiter_CA(db::Database &appli, db::Database &loc, const CriteresCA &criteres,
                      const invoicing::ParametresNumFact &sequences);

// Whether the label of the category `code` contains `texte`, without regard to case; false for
// a code TCAT lacks and for a label without value.
bool Categorie_Contient(db::Database &appli, const QString &code, const QString &texte);

// The start date as it is left: a year alone ("2024") gives the whole year, its end replacing
// any end typed; the first day of a month with no end gives the month's last day; both written
// dd/mm/yyyy. Nothing when the text is no year and no date.
struct PeriodeSaisie {
    QString debut, fin;
};
std::optional<PeriodeSaisie> Sortie_Date_Debut(const QString &debut, const QString &fin);
// A date as it is written back (dd/mm/yyyy); nothing when the text is no date.
std::optional<QString> Date_Ecrite(const QString &texte);
// The day before the same day a year later; nothing when the start is no date or its day does
// not exist a year later (29 February).
std::optional<QString> Plus_Un_An(const QString &debut);

// What the print names of the criteria set, as the window shows them; the user fields are the
// labelled ones, each with its caption, in their order.
struct ElementsCriteres {
    QString codart, debut, fin, codcli, categorie, site;
    QString libStat[3], stat[3];
    QString typTrav, commercial, codpl, codpf, cm;
    QList<std::pair<QString, QString>> champsUtilisateur;
};
QString Texte_Criteres(const ElementsCriteres &e);

// Fills the run's report request of the turnover print for the layout `fichier`: TMP_CHIFFAFF
// of the local work database, TCLI of the program's, the company name and the criteria text
// as literals.
void requeteChiffreAffaires(const QString &fichier, const QString &texteCriteres, int sortie);

} // namespace reports
