#pragma once

#include "db/database.h"
#include "db/recordset.h"
#include "desktop/runstate.h"

#include <QDate>
#include <QList>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVector>
#include <functional>
#include <memory>

class QLockFile;
class QTranslator;
class QWidget;

namespace core {

// Ends the program at once with this exit status (a start-up step that makes the program
// unusable). Thrown through the start-up and caught by main().
struct EndProgram {
    int status = 1;
};

// A service object of a later layer held by the run (the word-processor instance ...).
struct Service {
    virtual ~Service() = default;
};

// The run's shared state: database handles, routing values, settings, the profile, hand-off
// variables. Members bear the names the rest of the program knows them by. Tests build a
// fresh one with setContext().
struct Context {
    Context();
    ~Context();

    // Working folder the program was started in (with its final "/"), and the command line.
    QString Rep_Courant;
    QStringList Command_Line;

    qint16 Code_Appli = 2;
    QVector<qint16> Tab_Modules;

    // Work area under the menu band, in twips.
    int Zone_Top = 0;
    int Zone_Hauteur = 0;

    // Routing: folder and file of each module; an empty folder means the module is absent.
    QString Rep_Appli, Nom_Appli;
    QString Rep_Stock, Nom_Stock;
    QString Rep_Planning, Nom_Planning;
    QString Rep_Devis, Nom_Devis;
    QString Rep_Achats, Nom_Achats;
    QString Rep_Encaissement, Nom_Encaissement;
    QString Rep_Donnees;
    QString Rep_Trad, Nom_Trad;
    bool Module_Certificats = false;

    // Open databases, set at start-up and held until Quit.
    std::unique_ptr<db::Database> Db_Appli, Db_Stock, Db_Devis, Db_Achats, Db_Planning, Db_Encaissement,
        Db_Loc;
    // Lock held on the working folder's local work database for the whole run.
    std::unique_ptr<QLockFile> Verrou_Loc;

    // Global record sets.
    std::unique_ptr<db::Recordset> Rs_TCLI, Rs_TPRIX, Rs_TIMP, Rs_TTVA, Rs_TENC, Rs_TENC_DETAIL, Rs_TMP_TRAD;
    // The discount rates (TREMI), opened read-only by the first discount look-up.
    std::unique_ptr<db::Recordset> Rs_TREMI;

    // Workstation settings (family settings file).
    bool Ini_Mire = true;
    QString Ini_Mire_Appli;
    QString Ini_Site;
    qint16 Ini_Calendrier = 0;

    // Translation settings.
    int Trad_Langue = 0;
    qint16 Trad_Charset = 0;
    QString Trad_Font;
    // Qt's own texts (buttons, file and print dialogs) in the workstation's language, installed
    // in the application while the run holds it.
    std::unique_ptr<QTranslator> Traduction_Qt;

    // General parameters: the single TPAR record, one global per field (init_paramg).
    QString ParamG_IMPUTCLI, ParamG_IMPUTDEFMO, ParamG_IMPUTPORT, ParamG_IMPUTFraisFac;
    double ParamG_SeuilFraisFac = 0, ParamG_MtFraisFac = 0;
    QString ParamG_CLIUSER1, ParamG_CLIUSER2, ParamG_CLIUSER3, ParamG_CLIUSER4, ParamG_CLIUSER5;
    QString ParamG_AFSUSER1_LIB, ParamG_AFSUSER2_LIB, ParamG_AFFUSER1_LIB, ParamG_AFFUSER2_LIB;
    QString ParamG_CODTVA, ParamG_ImputESC;
    qint16 ParamG_NumMinAffSTD = 0;
    QString ParamG_TITRESOC;
    QVariant ParamG_ADR1, ParamG_ADR2, ParamG_CODP, ParamG_VILLE;
    QString ParamG_LibNatVeh;
    bool ParamG_NatVehOblig = false;
    QString ParamG_LibImmatr;
    bool ParamG_ImmatrOblig = false, ParamG_ActuVeh = false;
    QString ParamG_LibStat1, ParamG_LibStat2, ParamG_LibStat3;
    bool ParamG_Stat1Oblig = false, ParamG_Stat2Oblig = false, ParamG_Stat3Oblig = false;
    QString ParamG_LIBDEV1, ParamG_LIBDEV2;
    double ParamG_COEFFDEV = 0;
    bool ParamG_ChoixLotBL = false;
    QString ParamG_PATH_EXCEL, ParamG_NOMFICH_EXCEL;
    bool ParamG_Word_Rapide = false, ParamG_PdrSurFact = false;
    double ParamG_CoefFRGAff = 0;
    bool ParamG_NumContinue = false, ParamG_ControleMarge = false, ParamG_ControleLignePrefactNeg = false;
    qint32 ParamG_SeqFac2 = 0, ParamG_SeqFac3 = 0;

    // Hand-off to a window about to be shown, read (and cleared) when it activates: a customer
    // code, whether another window opened it, the units of the job Appel_NumAff, a site code, and
    // an order acknowledgement asked for a job.
    QString Appel_CodeCli;
    bool Appel_Externe = false;
    double Appel_QteAff = 0;
    QString Appel_Site;
    bool Appel_Accuse = false;
    QString Appel_Accuse_NumAff;

    // The CAD vault identification of the run: user, password and vault, in memory only (never
    // stored or logged), kept once the vault accepted them.
    QString Ident_User, Ident_PWD, Ident_SERVER;

    // The logged-in profile ("*" when no profile exists).
    QString Profil_Courant;

    std::unique_ptr<Service> Obj_Word;

    bool Verrou_BLI_NumAff = false;
    // True while a date picker is open (see ui::Appel_Calendrier).
    bool Calendrier_Actif = false;
    QString Appel_NumAff;
    // An invoice asked for by the receivables lists (Appel_Facture with its number Appel_NumFact)
    // and a verified pre-invoice to invoice at once ("PF-" number), read by the invoice window.
    bool Appel_Facture = false;
    QString Appel_NumFact;
    QString Appel_NumPrefac;
    // The article-code hand-over: the family code going into the code-composition window, the
    // composed code coming back to the field that typed it.
    QString Appel_CodArt;

    // The run state of every layer, one slot per type (desktop::runState() finds it from below):
    // the report request, the list context, the registries, the tests' scripted answers ...
    desktop::RunState Etat;
    template <typename T> T &state() { return Etat.slot<T>(); }
    // Code arrays (init_tables): element i of a code array and of its companions describe the
    // same row; each array holds one empty element more than its list (a walk stops before it).
    QStringList Tab_TETAT_CODE, Tab_TETAT_Libelle, Tab_TCAT_CODE, Tab_TCAT_Libelle;
    QStringList Tab_TCDP_CODE, Tab_TCDP_libelle, Tab_TFIA_Code, Tab_TFIA_libelle;
    QStringList Tab_TIMP_Code, Tab_TIMP_libelle, Tab_TTVA_Code, Tab_TTYP_Code, Tab_TTYP_LIBELLE;
    QStringList Tab_TCAL_CODE, Tab_TCAL_NOM;
    QVector<bool> Tab_TIMP_Detaille;
    QVector<float> Tab_TTVA_Taux;
    QStringList Tab_ModeRegl_Code, Tab_ModeRegl_Lib, Tab_ModeFact_Code, Tab_ModeFact_Lib;
    QStringList Tab_NatureAff_Code, Tab_NatureAff_Lib;
    // Stock engine: the stock module's record sets (on Db_Stock, open once ouvre_stock has
    // succeeded), its parameters and flags, and the stock-exit request that callers fill
    // before ST_OUTO (nothing clears it between calls).
    qint16 Stock_NBRDEC = 3;
    bool Stock_GestLots = false, Stock_MultiEmpl = false, MultiSites = false, Stock_ParamLus = false;
    std::unique_ptr<db::Recordset> Rs_TARTI, Rs_TFAM, Rs_TFAM_DETAIL, Rs_TMVTS, Rs_TARTIS;
    db::Recordset *Sortie_Rs_TARTI = nullptr, *Sortie_Rs_TMVTS = nullptr, *Sortie_Rs_TARTIS = nullptr;
    QString Sortie_CodArt;
    double Sortie_Qte = 0;
    QDate Sortie_Date;
    QString Sortie_Imp1, Sortie_Imp2, Sortie_Nature, Sortie_Site;
    QString Sortie_Emplacement[2];
    bool Sortie_MajInv = false;
    double Sortie_PU = 0, Sortie_QteDisp = 0;
    // The candidate list of an exit (Init_Liste_Lots, FCHXLOTS, ST_OUT0_MvtLots): slots 0 to
    // 100, entries in slots 1 to n, Lots_Num of slot n + 1 is -1 (the end mark). Lots_Qte holds
    // what an entry holds, then the quantity to take from it; Lots_Date is Null for an article
    // without batches. Rebuilt for each exit, never cleared.
    QVector<qint16> Lots_Num = QVector<qint16>(101);
    QVector<double> Lots_Qte = QVector<double>(101);
    QVector<QString> Lots_Site = QVector<QString>(101), Lots_Allee = QVector<QString>(101),
                     Lots_Poste = QVector<QString>(101), Lots_Imp1 = QVector<QString>(101),
                     Lots_Imp2 = QVector<QString>(101);
    QVector<QVariant> Lots_Date = QVector<QVariant>(101);
    // Keyboard macros: the macro query of the work window active last (empty until one was
    // active), that window, and the database (folder and file) the runner last opened it on.
    QString Requete_Macro;
    QPointer<QWidget> Fenetre_Macro;
    QString Base_Macro;

    // The databases in the order they were opened, for Quit (which closes the last first).
    QList<db::Database *> openedOrder() const;
    void closeAllDatabases();
};

Context &ctx();
// Replaces the run's context (tests start each case with a fresh one).
void setContext(std::unique_ptr<Context> context);
// Hands the run's context over to the caller (none is left: ctx() then makes a fresh one), so
// that work needing a context of its own can put the caller's back with setContext().
std::unique_ptr<Context> takeContext();

} // namespace core
