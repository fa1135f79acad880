// The workshop load planning: its rules without the window (spreading, day markers, recording's
// checks), the free hours and the recording on the demo family on both engines, and the panel of
// the routing window offscreen.
#include "gammefixture.h"

#include "core/context.h"
#include "db/database.h"
#include "db/recordset.h"
#include "forms/boundgrid.h"
#include "forms/containers.h"
#include "forms/widgets.h"
#include "routing/gamme.h"
#include "forms/messages.h"
#include "routing/planification.h"

#include <QPushButton>

using namespace routing;
using core::ctx;

namespace {

const QDate J1(2030, 3, 4); // a Monday; the days of the rule tables follow it

// Rows of `jours` days × the routing's lines, dispo 5 each.
QList<LignePlanif> grille(int jours, const QList<LignePlanifGamme> &gamme)
{
    QList<JourOuvre> j;
    for (int i = 0; i < jours; ++i)
        j.append({J1.addDays(i), 1});
    QHash<QString, SectionPlanif> sections;
    for (const LignePlanifGamme &g : gamme)
        sections.insert(g.section.toCaseFolded(), {QStringLiteral("x"), 5});
    return lignesPlanif(j, gamme, sections, {});
}

QString texte(const QList<double> &v)
{
    QStringList out;
    for (double d : v)
        out.append(QString::number(d, 'f', 2));
    return out.join(' ');
}

} // namespace

TEST(PlanifRegles, SpreadingAsATable)
{
    struct Cas {
        const char *nom;
        QList<LignePlanifGamme> gamme;
        int qte, jours, debut; // debut: the start day, from 0
        int fin;               // the end day, from 0
        const char *affecte;   // per row
        double quota;
    } cas[] = {
        {"8 h, 2 units over 4 days", {{"TOL", 8, false}}, 2, 4, 0, 3, "4.00 4.00 4.00 4.00", 4},
        {"10 and 6 h over 4 days: lines in order",
         {{"TOL", 10, false}, {"MON", 6, false}},
         1,
         4,
         0,
         3,
         "4.00 0.00 4.00 0.00 2.00 2.00 0.00 4.00",
         4},
        {"10 h over 3 days: the rounding on the last row", {{"TOL", 10, false}}, 1, 3, 0, 2, "3.33 3.33 3.34", 3.33},
        {"a subcontracted line gets nothing",
         {{"TOL", 6, false}, {"PEI", 5, true}, {"MON", 2, false}},
         1,
         2,
         0,
         1,
         "4.00 0.00 0.00 2.00 0.00 2.00",
         4},
        {"days outside the markers untouched", {{"TOL", 9, false}}, 1, 5, 1, 3, "0.00 3.00 3.00 3.00 0.00", 3},
        {"an end on the calendar's last day", {{"TOL", 7, false}}, 1, 3, 1, 2, "0.00 3.50 3.50", 3.5},
        {"two lines of one section", {{"TOL", 3, false}, {"TOL", 3, false}}, 1, 2, 0, 1, "3.00 0.00 0.00 3.00", 3},
        {"a line of no hours", {{"TOL", 0, false}}, 1, 2, 0, 1, "0.00 0.00", 0},
    };
    for (const Cas &c : cas) {
        const QList<LignePlanif> lignes = grille(c.jours, c.gamme);
        const Etalement e = etaler(lignes, c.debut * int(c.gamme.size()), J1.addDays(c.fin), c.gamme, c.qte);
        EXPECT_EQ(texte(e.affecte), QString(c.affecte)) << c.nom;
        EXPECT_DOUBLE_EQ(e.quota, c.quota) << c.nom;
        double somme = 0;
        for (double v : e.affecte)
            somme += v;
        EXPECT_NEAR(somme, e.total, 1e-9) << c.nom;
    }
    // The rounding's remainder is known, for the last row's colour.
    EXPECT_NEAR(etaler(grille(3, {{"TOL", 10, false}}), 0, J1.addDays(2), {{"TOL", 10, false}}, 1).complement, 0.01,
                1e-9);
}

TEST(PlanifRegles, MarkerClicksAsATable)
{
    // Four days of two rows: the days' first rows are 1, 3, 5 and 7.
    const QList<QDate> dates = {J1, {}, J1.addDays(1), {}, J1.addDays(2), {}, J1.addDays(3), {}};
    const auto d = [&](int jour) { return J1.addDays(jour); };
    struct Cas {
        const char *nom;
        Marqueurs avant;
        int clic;
        QList<int> lignes;
        QDate debut, fin;
    } cas[] = {
        {"the first click: the start", {}, 3, {3}, d(1), {}},
        {"then the end", {{3}, d(1), {}}, 7, {3, 7}, d(1), d(3)},
        {"the start again removes it", {{3, 7}, d(1), d(3)}, 3, {7}, {}, d(3)},
        {"the end again removes it", {{3, 7}, d(1), d(3)}, 7, {3}, d(1), {}},
        {"above the start moves the start", {{3, 7}, d(1), d(3)}, 1, {1, 7}, d(0), d(3)},
        {"between moves the end", {{3, 7}, d(1), d(3)}, 5, {3, 5}, d(1), d(2)},
        {"below the end moves the end", {{3, 5}, d(1), d(2)}, 7, {3, 7}, d(1), d(3)},
        {"a row not first of its day: that day", {{3}, d(1), {}}, 6, {3, 5}, d(1), d(2)},
        {"the start's second row removes the start", {{3, 7}, d(1), d(3)}, 4, {7}, {}, d(3)},
        {"the end left alone, a day above it", {{7}, {}, d(3)}, 1, {1, 7}, d(0), d(3)},
    };
    for (const Cas &c : cas) {
        const Marqueurs m = cliquerJour(c.avant, dates, c.clic);
        EXPECT_EQ(m.lignes, c.lignes) << c.nom;
        EXPECT_EQ(m.debut, c.debut) << c.nom;
        EXPECT_EQ(m.fin, c.fin) << c.nom;
    }
    EXPECT_EQ(consigne({}, {}), "Cliquer sur une date de début");
    EXPECT_EQ(consigne({}, d(3)), "Cliquer sur une date de début");
    EXPECT_EQ(consigne(d(1), {}), "Cliquer sur une date de fin");
    EXPECT_EQ(consigne(d(1), d(3)), "");
}

TEST(PlanifRegles, RecordingChecks)
{
    QList<LignePlanif> lignes = grille(3, {{"TOL", 1, false}, {"TOL", 1, false}});
    const auto mettre = [&](QList<double> v) {
        for (int i = 0; i < lignes.size(); ++i)
            lignes[i].affecte = v.value(i);
    };
    // 16 h as 5.33, 5.33 and 5.34: within 0.001 of the total.
    mettre({5.33, 0, 5.33, 0, 5.34, 0});
    Enregistrement e = preparerEnregistrement(lignes, J1, J1.addDays(2), 16);
    EXPECT_EQ(e.refus, Enregistrement::Aucun);
    EXPECT_EQ(e.lignes.size(), 3);
    mettre({5.33, 0, 5.33, 0, 5.33, 0});
    EXPECT_EQ(preparerEnregistrement(lignes, J1, J1.addDays(2), 16).refus, Enregistrement::TotalDifferent);
    // Rows outside the chosen days do not count.
    mettre({5.33, 0, 5.33, 0, 5.34, 0});
    EXPECT_EQ(preparerEnregistrement(lignes, J1, J1.addDays(1), 16).refus, Enregistrement::TotalDifferent);
    // Without dates: the first and last days that carry hours; two rows of one day and section
    // make one row with their sum.
    mettre({0, 0, 2, 3, 4, 0});
    e = preparerEnregistrement(lignes, {}, {}, 9);
    EXPECT_EQ(e.refus, Enregistrement::Aucun);
    EXPECT_EQ(e.debut, J1.addDays(1));
    EXPECT_EQ(e.fin, J1.addDays(2));
    ASSERT_EQ(e.lignes.size(), 2);
    EXPECT_DOUBLE_EQ(e.lignes.at(0).heures, 5);
    mettre({});
    EXPECT_EQ(preparerEnregistrement(lignes, {}, {}, 9).refus, Enregistrement::SansHeures);
}

// --- On the demo family

namespace {

QStringList theu(db::Database &d, const QString &numAff)
{
    auto rs = d.openRecordset("SELECT THEU_DATE, THEU_CODSEC, THEU_NbrHPlan, THEU_NbrHRea, THEU_Cloture FROM THEU "
                              "WHERE THEU_NumAff = ? ORDER BY THEU_DATE, THEU_CODSEC, THEU_CODOPE",
                              {numAff}, db::OpenMode::ReadOnly);
    QStringList out;
    for (; !rs->eof(); rs->moveNext())
        out.append(QStringList{rs->toDate("THEU_DATE").toString(Qt::ISODate), rs->text("THEU_CODSEC"),
                               QString::number(rs->toDouble("THEU_NbrHPlan")),
                               QString::number(rs->toDouble("THEU_NbrHRea")), rs->toBool("THEU_Cloture") ? "C" : "O"}
                       .join('|'));
    return out;
}

QString dates(db::Database &d, const QString &numAff)
{
    auto rs = d.openRecordset("SELECT TAFF_DEBFAB, TAFF_FINFAB FROM TAFF WHERE TAFF_Numaff = ?", {numAff},
                              db::OpenMode::ReadOnly);
    return rs->toDate("TAFF_DEBFAB").toString(Qt::ISODate) + '|' + rs->toDate("TAFF_FINFAB").toString(Qt::ISODate);
}

QList<QDate> joursDemo()
{
    QList<QDate> out;
    for (const JourOuvre &j : joursOuvres(*ctx().Db_Planning, QDate::currentDate()))
        out.append(j.date);
    return out;
}

QString iso(const QDate &d)
{
    return d.toString(Qt::ISODate);
}

} // namespace

TEST_P(Gamme, FreeHoursFromTheOpenLoadOfOtherJobs)
{
    db::Database &p = *ctx().Db_Planning;
    const QList<QDate> j = joursDemo();
    ASSERT_GE(j.size(), 3);
    // Beside the demo's A0105 (5 h of TOL on both days, 3 h of MON on the second) and A0106's
    // closed row: a Null planned hours row, a row of Null closure, another job's row on a section
    // TSEC lacks, and A0107's own row, left out.
    p.execute("INSERT INTO THEU (THEU_DATE, THEU_CODOPE, THEU_NumAff, THEU_CODSEC, THEU_NbrHPlan, THEU_Cloture) "
              "VALUES (?, 'N1', 'A0110', 'TOL', NULL, ?)",
              {j.at(0), false});
    p.execute("INSERT INTO THEU (THEU_DATE, THEU_CODOPE, THEU_NumAff, THEU_CODSEC, THEU_NbrHPlan, THEU_Cloture) "
              "VALUES (?, 'N2', 'A0110', 'TOL', 2, NULL)",
              {j.at(0)});
    p.execute("INSERT INTO THEU (THEU_DATE, THEU_CODOPE, THEU_NumAff, THEU_CODSEC, THEU_NbrHPlan, THEU_Cloture) "
              "VALUES (?, 'N3', 'A0110', 'XYZ', 1.5, ?)",
              {j.at(0), false});
    p.execute("INSERT INTO THEU (THEU_DATE, THEU_CODOPE, THEU_NumAff, THEU_CODSEC, THEU_NbrHPlan, THEU_Cloture) "
              "VALUES (?, '****', 'A0107', 'TOL', 6, ?)",
              {j.at(0), false});
    const QHash<QString, double> charge = chargeOuverte(p, j.first(), j.last(), "A0107");
    EXPECT_DOUBLE_EQ(charge.value(chargeCle("TOL", j.at(0))), 5);
    EXPECT_DOUBLE_EQ(charge.value(chargeCle("tol", j.at(1))), 5);
    EXPECT_DOUBLE_EQ(charge.value(chargeCle("MON", j.at(1))), 3);
    EXPECT_DOUBLE_EQ(charge.value(chargeCle("XYZ", j.at(0))), 1.5);
    const QList<LignePlanifGamme> gamme = {{"TOL", 1, false}, {"XYZ", 1, false}};
    const QList<LignePlanif> lignes =
        lignesPlanif({{j.at(0), 1}, {j.at(1), 0.5}}, gamme, sectionsPlanif(p), charge);
    ASSERT_EQ(lignes.size(), 4);
    EXPECT_EQ(lignes.at(0).texteSection, "TOL : Tôlerie");
    EXPECT_DOUBLE_EQ(lignes.at(0).dispo, 7 - 5);
    EXPECT_EQ(lignes.at(1).texteSection, "XYZ : "); // missing from TSEC: no capacity
    EXPECT_DOUBLE_EQ(lignes.at(1).dispo, -1.5);
    EXPECT_DOUBLE_EQ(lignes.at(2).dispo, 7 * 0.5 - 5);
    EXPECT_TRUE(lignes.at(2).premier);
    EXPECT_FALSE(lignes.at(3).premier);
}

TEST_P(Gamme, RecordingReplacesTheJobsPlanningInOneTransaction)
{
    db::Database &a = *ctx().Db_Appli;
    db::Database &p = *ctx().Db_Planning;
    const QDate d1(2031, 6, 2), d2(2031, 6, 3), d3(2031, 6, 4);
    // A0107 holds a kept row (realised hours) on d3 besides its time-recording rows.
    p.execute("INSERT INTO THEU (THEU_DATE, THEU_CODOPE, THEU_NumAff, THEU_CODSEC, THEU_NbrHPlan, THEU_NbrHRea, "
              "THEU_Cloture) VALUES (?, '****', 'A0107', 'TOL', 1, 2, ?)",
              {d3, false});
    Enregistrement e;
    e.debut = d1;
    e.fin = d2;
    e.lignes = {{d1, "TOL", 8}, {d2, "TOL", 4}, {d2, "MON", 2}};
    enregistrerPlanning(a, p, "A0107", e);
    QStringList attendu = {"2025-05-05|MON|0|2|C", "2025-05-05|TOL|0|7.5|C", "2025-05-06|TOL|0|4|C",
                           "2025-05-07|AT1|0|1.5|C", "2031-06-02|TOL|8|0|O",  "2031-06-03|MON|2|0|O",
                           "2031-06-03|TOL|4|0|O",   "2031-06-04|TOL|1|2|C"};
    EXPECT_EQ(theu(*fam->autreConnexion(3), "A0107"), attendu);
    EXPECT_EQ(dates(*fam->autreConnexion(2), "A0107"), "2031-06-02|2031-06-03");
    // Recording again replaces: the old rows without realised hours go, the kept one takes its
    // new hours and is open again.
    e.debut = d2;
    e.fin = d3;
    e.lignes = {{d2, "TOL", 3}, {d3, "TOL", 5}};
    enregistrerPlanning(a, p, "A0107", e);
    attendu = {"2025-05-05|MON|0|2|C", "2025-05-05|TOL|0|7.5|C", "2025-05-06|TOL|0|4|C",
               "2025-05-07|AT1|0|1.5|C", "2031-06-03|TOL|3|0|O", "2031-06-04|TOL|5|2|O"};
    EXPECT_EQ(theu(*fam->autreConnexion(3), "A0107"), attendu);
    EXPECT_EQ(dates(*fam->autreConnexion(2), "A0107"), "2031-06-03|2031-06-04");
    // A failure after the deletion, a lock error included, leaves everything as it was.
    for (int n : {int(db::ErrLocked), int(db::ErrSql)}) {
        Enregistrement autre;
        autre.debut = autre.fin = d1;
        autre.lignes = {{d1, "MON", 8}};
        EXPECT_THROW(enregistrerPlanning(a, p, "A0107", autre, [n] { throw db::DbError(n, "panne"); }),
                     db::DbError);
        EXPECT_EQ(theu(*fam->autreConnexion(3), "A0107"), attendu);
        EXPECT_EQ(dates(*fam->autreConnexion(2), "A0107"), "2031-06-03|2031-06-04");
    }
    // Another job's rows are left alone.
    EXPECT_EQ(theu(*fam->autreConnexion(3), "A0105").size(), 3);
}

TEST_P(Gamme, RecordedPlanningAndObsolescence)
{
    EXPECT_TRUE(planningEnregistre(*ctx().Db_Planning, "A0107").isEmpty());
    const QList<HeuresPlanifiees> h = planningEnregistre(*ctx().Db_Planning, "A0105");
    ASSERT_EQ(h.size(), 3);
    EXPECT_EQ(h.at(1).section, "MON"); // day then section
    EXPECT_DOUBLE_EQ(h.at(1).capa, 7);
    EXPECT_FALSE(planningObsolete(*ctx().Db_Appli, "A0105"));
    EXPECT_TRUE(planningObsolete(*ctx().Db_Appli, "A0108")); // invoiced
    EXPECT_TRUE(planningObsolete(*ctx().Db_Appli, "A0106")); // out of the workshop
}

// --- The panel

namespace {

QString point(QString s)
{
    return s.replace(',', '.');
}

} // namespace

TEST_P(Gamme, PlanningPanelSpreadsAndRecords)
{
    FAFFGAM &f = open();
    EXPECT_TRUE(f.Cmd_Planifier->isEnabled());
    EXPECT_TRUE(f.Cmd_VoirPlanif->isEnabled());
    // The routing opens modified (a label filled from its section): the planning waits.
    f.Cmd_Planifier_Click();
    EXPECT_EQ(messages(), QStringList{"Enregistrer ou annuler d'abord votre saisie"});
    EXPECT_FALSE(f.FRM_Planif->isVisible());
    f.Cmd_Update_Click();
    f.Cmd_Planifier_Click();
    EXPECT_TRUE(messages().isEmpty());
    ASSERT_TRUE(f.FRM_Planif->isVisible());
    EXPECT_FALSE(f.Pic_Boutons_3->isVisible());
    EXPECT_EQ(f.FRM_Planif->windowTitle(), "Planification (qté fabriquée 2)");
    EXPECT_EQ(f.CTL_Planif->text(), "Cliquer sur une date de début");
    const QList<QDate> j = joursDemo();
    forms::SpreadGrid *g = f.DBG_Planif;
    ASSERT_EQ(g->maxRows(), j.size() * 5);
    // SOUD, TOL, MON, PEI, PEINT on each day; A0105's 5 h of TOL count against its 7.
    EXPECT_EQ(g->cellText(1, PL_DATE), j.at(0).toString("dd/MM/yyyy"));
    EXPECT_EQ(g->cellText(2, PL_DATE), "");
    EXPECT_EQ(g->cellText(2, PL_SECTION), "TOL : Tôlerie");
    const double taux = joursOuvres(*ctx().Db_Planning, QDate::currentDate()).at(0).taux;
    EXPECT_DOUBLE_EQ(g->cellValue(2, PL_DISPO).toDouble(), 7 * taux - 5);
    EXPECT_EQ(g->cellForeColor(2, PL_AFFECTE), QColor(255, 255, 255)); // zero drawn invisible
    // A data cell click does nothing; the row headers mark day 1 and day 3.
    f.DBG_Planif_Click(1, PL_SECTION);
    EXPECT_EQ(g->cellText(1, 0), "");
    f.DBG_Planif_Click(1, 0);
    EXPECT_EQ(f.CTL_Planif->text(), "Cliquer sur une date de fin");
    f.DBG_Planif_Click(13, 0); // a row of day 3, not its first
    EXPECT_EQ(g->cellText(11, 0), "*");
    EXPECT_EQ(g->cellForeColor(11, PL_DATE), QColor(0, 0, 255));
    EXPECT_FALSE(f.CTL_Planif->isVisible());
    EXPECT_EQ(f.CTX_DATFIN->text(), j.at(2).toString("dd/MM/yyyy"));
    // 21 h × 2 units over 3 days: 14 a day, SOUD's 6 first, then TOL, then MON.
    f.Cmd_LancerPlanif_Click();
    QStringList affecte;
    for (int r = 1; r <= 15; ++r)
        affecte.append(QString::number(g->cellValue(r, PL_AFFECTE).toDouble()));
    EXPECT_EQ(affecte.join(' '), "6 8 0 0 0 0 14 0 0 0 0 2 12 0 0");
    EXPECT_EQ(g->cellBackColor(2, PL_AFFECTE), QColor(255, 0, 0)); // 8 over TOL's free hours
    EXPECT_EQ(g->cellForeColor(2, PL_AFFECTE), QColor(255, 255, 255));
    EXPECT_EQ(point(f.CTX_TotAffect->text()), "42.00");
    EXPECT_DOUBLE_EQ(f.DBG_GAM->cellValue(2, COL_AFFECTE).toDouble(), 24); // TOL's total
    // An hour moved by hand off the total is refused.
    const QStringList avant = theu(*fam->autreConnexion(3), "A0107");
    g->setCellValue(13, PL_AFFECTE, 11.0);
    f.Cmd_OKPlanif_Click();
    EXPECT_EQ(messages(), QStringList{"Le cumul des temps affectés diffère du temps total"});
    EXPECT_EQ(theu(*fam->autreConnexion(3), "A0107"), avant);
    g->setCellValue(13, PL_AFFECTE, 12.0);
    f.Cmd_OKPlanif_Click();
    EXPECT_TRUE(messages().isEmpty());
    EXPECT_FALSE(f.Cmd_OKPlanif->isEnabled());
    const QStringList plan = {iso(j.at(0)) + "|SOUD|6|0|O", iso(j.at(0)) + "|TOL|8|0|O",
                              iso(j.at(1)) + "|TOL|14|0|O", iso(j.at(2)) + "|MON|12|0|O",
                              iso(j.at(2)) + "|TOL|2|0|O"};
    EXPECT_EQ(theu(*fam->autreConnexion(3), "A0107").filter("|O"), plan);
    EXPECT_EQ(dates(*fam->autreConnexion(2), "A0107"), iso(j.at(0)) + '|' + iso(j.at(2)));
    EXPECT_EQ(f.CTX_DEBFAB->text(), j.at(0).toString("dd/MM/yyyy"));
    // Clearing resets the panel only; closing shows the bar again.
    f.Cmd_RAZPlanif_Click();
    EXPECT_EQ(g->cellText(1, 0), "");
    EXPECT_DOUBLE_EQ(g->cellValue(2, PL_AFFECTE).toDouble(), 0);
    EXPECT_EQ(f.CTL_Planif->text(), "Cliquer sur une date de début");
    f.Cmd_AnnulPlanif_Click();
    EXPECT_TRUE(f.Pic_Boutons_3->isVisible());
    // Opening again asks, discards nothing, and shows the free hours without the job's own load;
    // closing unrecorded keeps the recorded planning.
    forms::testing::queueAnswer(QMessageBox::Ok);
    f.Cmd_Planifier_Click();
    ASSERT_EQ(messages().size(), 1);
    EXPECT_DOUBLE_EQ(g->cellValue(2, PL_DISPO).toDouble(), 7 * taux - 5);
    f.Cmd_AnnulPlanif_Click();
    EXPECT_EQ(theu(*fam->autreConnexion(3), "A0107").filter("|O"), plan);
    // Viewing: read-only, the free hours hidden, header clicks ignored.
    f.Cmd_VoirPlanif_Click();
    EXPECT_TRUE(messages().isEmpty());
    EXPECT_TRUE(f.FRM_Planif->isVisible());
    EXPECT_EQ(g->maxRows(), 5);
    EXPECT_TRUE(g->colHidden(PL_DISPO));
    EXPECT_FALSE(f.Cmd_OKPlanif->isVisible());
    EXPECT_EQ(g->cellText(2, PL_SECTION), "TOL : Tôlerie");
    EXPECT_EQ(f.CTX_DATFIN->text(), j.at(2).toString("dd/MM/yyyy"));
    f.DBG_Planif_Click(1, 0);
    EXPECT_EQ(g->cellText(1, 0), "");
}

TEST_P(Gamme, ViewingWithoutRowsAndObsoletePlannings)
{
    FAFFGAM &f = open();
    f.Cmd_VoirPlanif_Click();
    EXPECT_EQ(messages(), QStringList{"Pas de planning pour cette affaire"});
    EXPECT_FALSE(f.FRM_Planif->isVisible());
    delete w;
    w = nullptr;
    // The invoiced A0108: shown, then the message; the job's dates follow its rows.
    ctx().Db_Appli->execute("UPDATE TAFF SET TAFF_DEBFAB = NULL, TAFF_FINFAB = NULL WHERE TAFF_Numaff = 'A0108'");
    FAFFGAM &g = open("A0108", "1");
    g.Cmd_VoirPlanif_Click();
    EXPECT_EQ(messages(), QStringList{"Ce planning est obsolète : la fabrication est terminée"});
    EXPECT_TRUE(g.FRM_Planif->isVisible());
    EXPECT_EQ(g.DBG_Planif->maxRows(), 2);
    EXPECT_EQ(dates(*fam->autreConnexion(2), "A0108"), "2024-01-29|2024-01-30");
}

TEST_P(Gamme, AnEmptyCalendarKeepsTheRecordedPlanning)
{
    // No working day left from today on: the message, and A0105's planning as it was.
    ctx().Db_Planning->execute("UPDATE TPAR SET TPAR_TxActiv_DIM = 0, TPAR_TxActiv_LUN = 0, TPAR_TxActiv_MAR = 0, "
                               "TPAR_TxActiv_MER = 0, TPAR_TxActiv_JEU = 0, TPAR_TxActiv_VEN = 0, "
                               "TPAR_TxActiv_SAM = 0");
    ctx().Db_Planning->execute("DELETE FROM TCAL WHERE TCAL_DATE >= ?", {QDate::currentDate()});
    const QStringList avant = theu(*fam->autreConnexion(3), "A0105");
    const QString dates0 = dates(*fam->autreConnexion(2), "A0105");
    FAFFGAM &f = open("A0105", "1");
    ctx().Db_Appli->execute("INSERT INTO TAFFGAM (TGAM_NUMAFF, TGAM_CodSec, TGAM_LIBELLE, TGAM_QteH) "
                            "VALUES ('A0105', 'TOL', 'Tôlerie', 4)");
    f.Cmd_Annul_Click();
    forms::testing::queueAnswer(QMessageBox::Ok);
    f.Cmd_Planifier_Click();
    const QStringList shown = messages();
    ASSERT_EQ(shown.size(), 2);
    EXPECT_TRUE(shown.at(0).contains("remplacés")) << shown.at(0).toStdString();
    EXPECT_EQ(shown.at(1), "Le calendrier n'a pas été défini ou est incomplet.");
    EXPECT_FALSE(f.FRM_Planif->isVisible());
    EXPECT_EQ(theu(*fam->autreConnexion(3), "A0105"), avant);
    EXPECT_EQ(dates(*fam->autreConnexion(2), "A0105"), dates0);
}

TEST_P(Gamme, AFailedRecordingShowsItsMessageAndWritesNothing)
{
    FAFFGAM &f = open();
    f.Cmd_Update_Click();
    f.Cmd_Planifier_Click();
    f.DBG_Planif_Click(1, 0);
    f.DBG_Planif_Click(6, 0);
    f.Cmd_LancerPlanif_Click();
    f.setApresSuppression([] { throw db::DbError(db::ErrLocked, "Enregistrement verrouillé"); });
    const QStringList avant = theu(*fam->autreConnexion(3), "A0107");
    f.Cmd_OKPlanif_Click();
    EXPECT_EQ(messages(), QStringList{"Enregistrement verrouillé"});
    EXPECT_EQ(theu(*fam->autreConnexion(3), "A0107"), avant);
    EXPECT_EQ(dates(*fam->autreConnexion(2), "A0107"), "|");
    EXPECT_TRUE(f.Cmd_OKPlanif->isEnabled());
    // A row another workstation holds past the lock timeout: rolled back, its message shown.
    f.setApresSuppression({});
    auto autre = fam->autreConnexion(3);
    autre->beginTrans();
    autre->execute("UPDATE THEU SET THEU_NbrHRea = THEU_NbrHRea WHERE THEU_NumAff = 'A0107'");
    ctx().Db_Appli->setLockTimeout(300);
    f.Cmd_OKPlanif_Click();
    autre->rollback();
    const QStringList shown = messages();
    ASSERT_EQ(shown.size(), 1);
    EXPECT_EQ(ctx().Db_Appli->transactionDepth(), 0);
    EXPECT_EQ(theu(*fam->autreConnexion(3), "A0107"), avant);
    EXPECT_EQ(dates(*fam->autreConnexion(2), "A0107"), "|");
    // Once the lock is gone the same recording goes through.
    f.Cmd_OKPlanif_Click();
    EXPECT_TRUE(messages().isEmpty());
    EXPECT_NE(dates(*fam->autreConnexion(2), "A0107"), "|");
}

TEST_P(Gamme, AReadOnlyProfileRecordsNoPlanning)
{
    band->menuItem("M_SAIAFF")->setProperty("Tag", "*RO*");
    ctx().Profil_Courant = "ADMIN";
    FAFFGAM &f = open("A0108", "1");
    f.Cmd_VoirPlanif_Click();
    messages();
    EXPECT_EQ(dates(*fam->autreConnexion(2), "A0108"), "2024-01-29|2024-01-30");
    ctx().Db_Appli->execute("UPDATE TAFF SET TAFF_DEBFAB = NULL WHERE TAFF_Numaff = 'A0108'");
    f.Cmd_VoirPlanif_Click();
    EXPECT_EQ(dates(*fam->autreConnexion(2), "A0108"), "|2024-01-30");
    f.Cmd_OKPlanif_Click();
    EXPECT_EQ(theu(*fam->autreConnexion(3), "A0108").size(), 3); // two planned, one recorded
}
