#include "demo/demoaffstd_p.h"

#include "demo/demoencoursstd_p.h"
#include "demo/demolivraisons_p.h"

#include "core/context.h"
#include "core/errors.h"
#include "core/services.h"
#include "core/valeurs.h"
#include "db/database.h"
#include "reference/lotsvides.h"
#include "standard_jobs/faffstdenreg.h"
#include "standard_jobs/reservation.h"
#include "stock/ouvrestock.h"

#include <QDate>
#include <QVariant>
#include <algorithm>

namespace demo {

namespace {

struct LigneDemo {
    const char *codart, *libelle;
    double qte, prix;
    bool attente; // on hold: reserves nothing
};

struct AffaireDemo {
    int annee; // 0 last year, 1 this year
    int mois, jour;
    const char *client, *libelle, *stat1, *stat2, *stat3, *site, *condPaie;
    QList<LigneDemo> lignes;
};

// The run context the save needs: the program's, stock and purchasing databases of the family,
// the stock module's record sets open. The caller's context is put back on every path out.
class ContexteDemo
{
public:
    explicit ContexteDemo(const QString &data)
        : m_appelant(core::takeContext())
    {
        auto c = std::make_unique<core::Context>();
        c->Rep_Appli = data;
        c->Nom_Appli = QStringLiteral("VOLSKAR.db");
        c->Rep_Stock = data;
        c->Nom_Stock = QStringLiteral("LURIMBAS.db");
        c->Rep_Achats = data;
        c->Nom_Achats = QStringLiteral("DRAQUINE.db");
        c->Db_Appli = db::Database::open(data, c->Nom_Appli);
        c->Db_Stock = db::Database::open(data, c->Nom_Stock);
        c->Db_Achats = db::Database::open(data, c->Nom_Achats);
        c->ParamG_NumMinAffSTD = 5000;
        core::setContext(std::move(c));
        // The stock engine's exits end with the program's own cleanup of empty batches.
        core::services().DELETE_LOT0 = &reference::DELETE_LOT0;
    }
    ~ContexteDemo()
    {
        core::ctx().closeAllDatabases();
        core::setContext(std::move(m_appelant));
    }
    ContexteDemo(const ContexteDemo &) = delete;
    ContexteDemo &operator=(const ContexteDemo &) = delete;

private:
    std::unique_ptr<core::Context> m_appelant;
};

} // namespace

void demoAffairesStandard(const QString &data)
{
    const int annee = QDate::currentDate().year();
    const QList<AffaireDemo> affaires = {
        {0, 2, 12, "ULTRAFROID", "Kits de rivetage des caisses", "CAR", "FRI", "NEUF", "ATL", "30F",
         {{"RIVET-ALU", "Rivet aluminium 4x10", 200, 0.09, false}}},
        {0, 3, 20, "VOLTRANS", "Visserie des ridelles", "EQU", "DIV", "", "DEP", "45N",
         {{"VIS-M8", "Vis TH M8x25", 300, 0.15, false}}},
        {0, 5, 6, "TRANS02", "Tôles de réparation", "CAR", "DIV", "", "ATL", "",
         {{"TOLE-ALU2", "Tôle aluminium 2 mm", 8, 61.0, false}}},
        {0, 6, 17, "XAVIER", "Vérins de hayon", "EQU", "", "NEUF", "ATL", "30F",
         {{"CYL-HYD80", "Vérin hydraulique de hayon", 2, 520.0, false}}},
        // Deleted once its note was made and deleted.
        {0, 6, 24, "XAVIER", "Visserie d'un chantier abandonné", "EQU", "", "", "ATL", "30F", {}},
        {0, 9, 2, "CARRO01", "Rivets et visserie d'atelier", "CAR", "FRI", "", "ATL", "",
         {{"RIVET-ALU", "Rivet aluminium 4x10", 50, 0.09, false},
          {"VIS-M8", "Vis TH M8x25", 100, 0.15, false}}},
        {0, 10, 14, "VANDAMME", "Pièces de caisse isotherme", "CAR", "FRI", "NEUF", "DEP", "CPT",
         {{"TOLE-ALU2", "Tôle aluminium 2 mm", 12, 61.0, false},
          {"RIVET-ALU", "Rivet aluminium 4x10", 40, 0.09, true}}},
        {0, 11, 25, "ULTRAFROID", "Réassort de visserie", "EQU", "DIV", "", "ATL", "30F",
         {{"VIS-M8", "Vis TH M8x25", 150, 0.15, false}}},
        {1, 1, 13, "VOLTRANS", "Tôles de ridelles", "CAR", "DIV", "", "ATL", "45N",
         {{"TOLE-ALU2", "Tôle aluminium 2 mm", 6, 61.0, false}}},
        {1, 2, 3, "XAVIER", "Rivets de carrosserie", "EQU", "", "", "ATL", "30F",
         {{"RIVET-ALU", "Rivet aluminium 4x10", 30, 0.09, false}}},
        {1, 3, 9, "CARRO01", "Vérin de remplacement", "EQU", "", "NEUF", "ATL", "",
         {{"CYL-HYD80", "Vérin hydraulique de hayon", 1, 520.0, false}}},
        {1, 4, 22, "TRANS02", "Visserie de plateau", "CAR", "DIV", "", "DEP", "",
         {{"VIS-M8", "Vis TH M8x25", 80, 0.15, false}}},
        {1, 5, 18, "VANDAMME", "Rivets de caisse", "CAR", "FRI", "", "DEP", "CPT",
         {{"RIVET-ALU", "Rivet aluminium 4x10", 60, 0.09, false}}},
        // Delivered by this year's notes: a harness line over three notes with a return, its wedges
        // in full, a second harness line on hold; a job delivered in full; a trailer's harness.
        {1, 6, 2, "CARRO01", "Faisceaux et cales de plateaux", "EQU", "", "", "ATL", "",
         {{"FAISC-AR", "Faisceau électrique arrière", 20, 45.0, false},
          {"CALE-PVC", "Cale PVC de ridelle", 100, 0.8, false},
          {"FAISC-AR", "Faisceau électrique arrière", 5, 45.0, true}}},
        {1, 6, 9, "VANDAMME", "Cales de caisse", "CAR", "FRI", "", "DEP", "CPT",
         {{"CALE-PVC", "Cale PVC de ridelle", 40, 0.8, false}}},
        {1, 6, 16, "TRANS02", "Faisceau de remorque", "EQU", "", "", "ATL", "",
         {{"FAISC-AR", "Faisceau électrique arrière", 2, 45.0, false}}},
        // Delivered from two batches of the tail lifts.
        {1, 6, 23, "XAVIER", "Hayons de porteurs", "EQU", "", "NEUF", "ATL", "30F",
         {{"HAYON-1500", "Hayon élévateur 1500 kg", 2, 3900.0, false}}},
    };
    ContexteDemo contexte(data);
    core::Context &c = core::ctx();
    // Last year's counters, as the program left them when the story began.
    c.Db_Appli->execute(QStringLiteral("INSERT INTO TSEQ (TSEQ_Annee, TSEQ_LettreAnnee, TSEQ_NumCourAffFAB, "
                                       "TSEQ_NumCourAffSTD) VALUES (?, ?, 0, 5000)"),
                        {QString::number(annee - 1), QString(QChar(u'A' + (annee - 1 - 2024 + 26 * 4) % 26))});
    if (!stock::ouvre_stock())
        throw core::AppError(5, QStringLiteral("Le stock de la démonstration ne s'ouvre pas."));
    standard_jobs::EtatReservation etat;
    for (const AffaireDemo &a : affaires) {
        // This year's jobs are never dated after today.
        const QDate jour = std::min(QDate(annee - 1 + a.annee, a.mois, a.jour), QDate::currentDate());
        standard_jobs::AffaireStandard affaire;
        const QVariantList entete = {QString::fromUtf8(a.client), QString::fromUtf8(a.libelle),
                                     jour.addDays(45),           QString::fromUtf8(a.condPaie),
                                     QString::fromUtf8(a.stat1), QString::fromUtf8(a.stat2),
                                     QString::fromUtf8(a.stat3), QString::fromUtf8(a.site),
                                     QStringLiteral("CDE-%1").arg(jour.toString(QStringLiteral("yyMMdd"))),
                                     jour};
        const QStringList champs = {QStringLiteral("TAFS_CodCli"),      QStringLiteral("TAFS_LIBOPE"),
                                    QStringLiteral("TAFS_DatLivrSouh"), QStringLiteral("TAFS_CondPaie"),
                                    QStringLiteral("TAFS_Stat1"),       QStringLiteral("TAFS_Stat2"),
                                    QStringLiteral("TAFS_Stat3"),       QStringLiteral("TAFS_Site"),
                                    QStringLiteral("TAFS_NumCmde"),     QStringLiteral("TAFS_DatCmde")};
        // The list shows the customer's name as the window's save keeps it: its first 15 letters.
        const QString nom = c.Db_Appli
                                ->scalar(QStringLiteral("SELECT TCLI_RS FROM TCLI WHERE TCLI_CODE = ?"),
                                         {QString::fromUtf8(a.client)})
                                .toString()
                                .left(15);
        affaire.entete.insert(QStringLiteral("TAFS_NomClient"), nom);
        affaire.valeurs.insert(QStringLiteral("TAFS_NomClient"), nom);
        for (int i = 0; i < champs.size(); ++i) {
            const QVariant v = entete.at(i).toString().isEmpty() && entete.at(i).typeId() == QMetaType::QString
                                   ? QVariant()
                                   : entete.at(i);
            affaire.entete.insert(champs.at(i), v);
            affaire.valeurs.insert(champs.at(i), v);
        }
        // The amount quoted to the customer: the lines at their prices.
        double montant = 0;
        for (const LigneDemo &l : a.lignes)
            montant += core::Arrondi(l.qte * l.prix, 2);
        affaire.entete.insert(QStringLiteral("TAFS_Montant"), core::Arrondi(montant, 2));
        affaire.valeurs.insert(QStringLiteral("TAFS_Montant"), core::Arrondi(montant, 2));
        for (const LigneDemo &l : a.lignes) {
            standard_jobs::LigneStandard ligne;
            ligne.champs = {{QStringLiteral("TAFS_DETAIL_NUMLIG"), QVariant()},
                            {QStringLiteral("TAFS_DETAIL_CODART"), QString::fromUtf8(l.codart)},
                            {QStringLiteral("TAFS_DETAIL_LibArt"), QString::fromUtf8(l.libelle)},
                            {QStringLiteral("TAFS_DETAIL_QTE"), l.qte},
                            {QStringLiteral("TAFS_DETAIL_PUNIT"), l.prix},
                            {QStringLiteral("TAFS_DETAIL_Unite"), QStringLiteral("U")},
                            {QStringLiteral("TAFS_DETAIL_FLGATT"), l.attente}};
            affaire.lignes.append(ligne);
        }
        const standard_jobs::ResultatSauvegarde r = standard_jobs::enregistrerAffaireStandard(
            etat, affaire, jour, [](standard_jobs::EtapeSauvegarde, const core::ErrInfo &) { return false; });
        if (r.issue != standard_jobs::IssueSauvegarde::Enregistree)
            throw core::AppError(5, QStringLiteral("L'affaire standard « %1 » de la démonstration n'a pu être "
                                                   "enregistrée.")
                                        .arg(QString::fromUtf8(a.libelle)));
    }
    // Their delivery notes, in the same run context, then the jobs of the work in progress.
    demoBonsLivraison(etat);
    demoEnCoursStandard(etat);
}

} // namespace demo
