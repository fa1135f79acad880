// The rules of the units of a job: quantity changes, date cells, the unit designation.
#include "baseappli.h"
#include "testsupport.h"

#include "core/context.h"
#include "core/errors.h"
#include "core/reglages.h"
#include "jobs/unites.h"

using namespace jobs;

#include "db/database.h"
#include "db/tabledefs.h"
#include "desktop/programs.h"
#include "forms/values.h"
#include "jobs/champslibres.h"
#include "jobs/kestrin.h"
#include "schema/catalogue.h"

#include <QDate>
#include <QFile>
#include <QLocale>
#include <QThread>

namespace {

struct Contexte : ::testing::Test {
    void SetUp() override { core::setContext(std::make_unique<core::Context>()); }
    void TearDown() override { core::setContext(nullptr); }
};

QStringList idents(const QList<LigneGrilleUnite> &lignes)
{
    QStringList r;
    for (const LigneGrilleUnite &l : lignes)
        r << l.numSeq + ':' + l.ident + ':' + l.datLivrPrev + ':' + l.numFact;
    return r;
}

QList<LigneGrilleUnite> lignes(int n)
{
    QList<LigneGrilleUnite> r;
    for (int i = 1; i <= n; ++i) {
        LigneGrilleUnite l;
        l.numSeq = QString::number(i);
        l.ident = QStringLiteral("IM%1").arg(i);
        l.datLivrPrev = QStringLiteral("0%1/02/2024").arg(i);
        r << l;
    }
    return r;
}

} // namespace

using Quantite = Contexte;

TEST_F(Quantite, ChangesOfTheQuantityAsATable)
{
    const ChampsVehicule champs{"AB123CD", "VF1", "01/01/2024", "10/01/2024", "", "F0001"};
    const struct {
        const char *texte;
        int ancienne, rows;
        bool confirm;
        ChangementQuantite::Issue issue;
        int mode;
        QStringList expected;
    } cases[] = {
        {"", 1, 0, true, ChangementQuantite::Obligatoire, 1, {}},
        {"0,5", 1, 0, true, ChangementQuantite::Incorrecte, 1, {}},
        {"100", 1, 0, true, ChangementQuantite::Incorrecte, 1, {}},
        {"abc", 1, 0, true, ChangementQuantite::Incorrecte, 1, {}},
        // One becomes three: row 1 carries the job's vehicle and last invoice.
        {"3",
         1,
         0,
         true,
         ChangementQuantite::Appliquee,
         3,
         {"1:AB123CD:10/01/2024:F0001", "2::10/01/2024:", "3::10/01/2024:"}},
        {"2,7",
         1,
         0,
         true,
         ChangementQuantite::Appliquee,
         2,
         {"1:AB123CD:10/01/2024:F0001", "2::10/01/2024:"}},
        // Three become one: confirmed, row 1 stays; cancelled, nothing changes.
        {"1", 3, 3, true, ChangementQuantite::Appliquee, 1, {"1:IM1:01/02/2024:"}},
        {"1",
         3,
         3,
         false,
         ChangementQuantite::Annulee,
         3,
         {"1:IM1:01/02/2024:", "2:IM2:02/02/2024:", "3:IM3:03/02/2024:"}},
        // Fewer, and more.
        {"2", 4, 4, true, ChangementQuantite::Appliquee, 2, {"1:IM1:01/02/2024:", "2:IM2:02/02/2024:"}},
        {"3", 4, 4, false, ChangementQuantite::Annulee, 4, idents(lignes(4))},
        {"3",
         2,
         2,
         true,
         ChangementQuantite::Appliquee,
         3,
         {"1:IM1:01/02/2024:", "2:IM2:02/02/2024:", "3::10/01/2024:"}},
        // Typed twice without a save: compared with the stored 2, cut to 3 without a question.
        {"3",
         2,
         4,
         false,
         ChangementQuantite::Appliquee,
         3,
         {"1:IM1:01/02/2024:", "2:IM2:02/02/2024:", "3:IM3:03/02/2024:", "4:IM4:04/02/2024:"}},
    };
    for (const auto &c : cases) {
        QList<LigneGrilleUnite> l = lignes(c.rows);
        ChampsVehicule ch = champs;
        int questions = 0;
        const ChangementQuantite r =
            changerQuantite(QString::fromLatin1(c.texte), c.ancienne, l, ch, [&](const QString &) {
                ++questions;
                return c.confirm;
            });
        EXPECT_EQ(r.issue, c.issue) << c.texte << " from " << c.ancienne;
        EXPECT_EQ(r.mode, c.mode) << c.texte;
        if (c.issue == ChangementQuantite::Appliquee || c.issue == ChangementQuantite::Annulee)
            EXPECT_EQ(idents(l), c.expected) << c.texte << " from " << c.ancienne;
        else
            EXPECT_FALSE(r.message.isEmpty());
    }
}

TEST_F(Quantite, SeveralBecomingOneGiveTheFirstUnitToTheJob)
{
    QList<LigneGrilleUnite> l = lignes(2);
    l[0].complIdent = "VF9";
    ChampsVehicule ch{"OLD", "OLD", "01/01/2024", "", "02/02/2024", ""};
    changerQuantite("1", 2, l, ch, [](const QString &) { return true; });
    EXPECT_EQ(ch.immatr, "IM1");
    EXPECT_EQ(ch.complIdent, "VF9");
    EXPECT_EQ(ch.datDepot, "");
    EXPECT_EQ(ch.datLivrPrev, "01/02/2024");
    EXPECT_EQ(ch.datSortieEff, "");
}

TEST_F(Quantite, DateCellsWarnOnceForASundayOrABadDate)
{
    const struct {
        int col;
        const char *texte;
        bool signaleAvant, passe, signaleApres;
    } cases[] = {
        {ColDatLivrPrev, "14/01/2024", false, false, true}, // a Sunday
        {ColDatLivrPrev, "14/01/2024", true, true, true},   // the second move passes
        {ColDateDepot, "14/01/2024", false, true, false},   // Sundays only for the planned delivery
        {ColDatLivrPrev, "15/01/2024", false, true, false},
        {ColDatSortieEff, "31/02/2024", false, false, true},
        {ColDatSortieEff, "31/02/2024", true, true, true},
        {ColDateDepot, "01/01/1989", false, false, true}, // outside the cells' range
        {ColDatSortieEff, "", false, true, false},
        {ColIdent, "zzz", false, true, false},
    };
    for (const auto &c : cases) {
        bool signale = c.signaleAvant;
        QString message;
        EXPECT_EQ(controlerDateUnite(c.col, QString::fromLatin1(c.texte), signale, &message), c.passe)
            << c.col << " " << c.texte;
        EXPECT_EQ(signale, c.signaleApres) << c.texte;
    }
    EXPECT_EQ(designationUnite("A0012", 3), "A0012-03");
}

// --- Free fields

using ChampsLibres = Contexte;

TEST_F(ChampsLibres, NumbersAndDatesAreConvertedByType)
{
    forms::setDecimalMarkSetting(',');
    const struct {
        const char *typ;
        int dec;
        const char *texte, *shown;
        bool refused, emptied;
    } cases[] = {
        {"N", 2, "1234.5", "1 234,50", false, false},
        {"N", 2, "1234,5", "1 234,50", false, false},
        {"N", 0, "1234,56", "1 235", false, false},
        {"N", 0, "0", "0", false, false},
        {"N", 2, "0", "0,00", false, false},
        {"N", 0, "1234567", "1 234 567", false, false},
        {"N", 2, "1 234,50", "1 234,50", false, false}, // its own format read back
        {"N", 0, "abc", "abc", true, false},
        {"N", 0, "", "", false, false},
        {"C", 0, "1234.5", "1234.5", false, false},
        {"", 0, "x", "x", false, false},
        {"D", 0, "31/02/2024", "31/02/2024", true, true},
        {"D", 0, "lettres", "lettres", true, true},
    };
    for (const auto &c : cases) {
        DefinitionChamp def;
        def.typ = QString::fromLatin1(c.typ);
        def.dec = qint16(c.dec);
        const SortieChampLibre s = convertirChampLibre(def, QString::fromLatin1(c.texte));
        EXPECT_EQ(s.texte, QString::fromUtf8(c.shown)) << c.typ << " " << c.texte;
        EXPECT_EQ(!s.message.isEmpty(), c.refused) << c.texte;
        EXPECT_EQ(s.vider, c.emptied) << c.texte;
    }
    forms::setDecimalMarkSetting(QChar());
    // Dates and numbers in the program's French form whatever the workstation's locale; a date
    // stored earlier in another form is still read.
    DefinitionChamp date;
    date.typ = "D";
    DefinitionChamp nombre;
    nombre.typ = "N";
    nombre.dec = 2;
    const QLocale kept;
    for (const QLocale &poste : {QLocale::c(), QLocale(QLocale::English, QLocale::UnitedStates)}) {
        QLocale::setDefault(poste);
        for (const char *texte : {"2026-02-01", "01/02/2026", "1/2/26", "1 Feb 2026"})
            EXPECT_EQ(convertirChampLibre(date, QString::fromLatin1(texte)).texte, "01/02/2026") << texte;
        EXPECT_EQ(convertirChampLibre(nombre, "19500.5").texte, "19 500,50");
    }
    QLocale::setDefault(kept);
}

TEST_F(ChampsLibres, WidthsFollowTheLengthRule)
{
    EXPECT_NEAR(largeurChampLibre(3195, 10), 2076.75, 0.01);
    EXPECT_NEAR(largeurChampLibre(3195, 15), 3115.125, 0.01);
    EXPECT_NEAR(largeurChampLibre(3195, 20), 4153.5, 0.01);
    EXPECT_NEAR(largeurChampLibre(3195, 50), 10383.75, 0.01);
    EXPECT_NEAR(largeurChampLibre(2775, 10), 1803.75, 0.01);
    EXPECT_NEAR(largeurChampLibre(2775, 0), 360.75, 0.01);
    EXPECT_EQ(libelleInutilise(7), QString::fromUtf8("Champ libre 7 --- (Inutilisé)"));
}

namespace {

struct Definitions : Contexte {
    testsupport::TempDir dir;
    std::unique_ptr<db::Database> appli, recherche;
    QStringList erreurs;
    void SetUp() override
    {
        Contexte::SetUp();
        appli = db::Database::create(dir.path(), "APPLI.db");
        schema::createMissingTables(*appli, schema::Base::Appli);
        recherche = db::Database::create(dir.path(), nomBaseChampsLibres);
        recherche->execute("CREATE TABLE MARQUES (CODE TEXT PRIMARY KEY, LIB TEXT)");
        recherche->execute("INSERT INTO MARQUES VALUES ('RENAULT', 'Renault')");
        recherche->execute("CREATE TABLE PTAC (VALEUR INTEGER PRIMARY KEY)");
        recherche->execute("INSERT INTO PTAC VALUES (3500)");
        recherche->execute("INSERT INTO PTAC VALUES (12000)");
        recherche->execute("CREATE TABLE SANSCLE (X TEXT)");
        recherche->tableDefs().refresh();
    }
    void TearDown() override
    {
        recherche.reset();
        appli.reset();
        Contexte::TearDown();
    }
    DefinitionsChampsLibres lire(bool avecRecherche)
    {
        return lireDefinitionsChampsLibres(*appli, avecRecherche ? recherche.get() : nullptr,
                                           [this](const QString &e) { erreurs << e; });
    }
};

} // namespace

TEST_F(Definitions, WithoutAParameterRowEveryFieldIsUnused)
{
    const DefinitionsChampsLibres d = lire(true);
    ASSERT_EQ(d.champs.size(), 22);
    EXPECT_FALSE(d.panneau);
    EXPECT_TRUE(d.champs.at(0).lib.isEmpty());
    EXPECT_TRUE(erreurs.isEmpty());
}

TEST_F(Definitions, TablesOfTheLookUpBaseCheckTheirOwnFields)
{
    appli->execute(
        "INSERT INTO TPAR (TPAR_AFFUSER3_LIB, TPAR_AFFUSER3_TYP, TPAR_AFFUSER3_LNG, TPAR_AFFUSER3_DEC, "
        "TPAR_AFFUSER3_TAB, TPAR_AFFUSER4_LIB, TPAR_AFFUSER4_TYP, TPAR_AFFUSER4_LNG, TPAR_AFFUSER4_DEC, "
        "TPAR_AFFUSER4_TAB, TPAR_AFFUSER5_LIB, TPAR_AFFUSER5_LNG, TPAR_AFFUSER5_DEC, TPAR_AFFUSER5_TAB, "
        "TPAR_AFFUSER6_TAB, TPAR_AFFUSER6_LNG, TPAR_AFFUSER6_DEC, TPAR_AffUserX1_LIB) VALUES "
        "('Marque', 'C', 20, 0, 'marques', 'PTAC', 'N', 15, 0, 'PTAC', 'Inconnue', 10, 0, 'ABSENTE', "
        "'SANSCLE', 0, 0, 'Attelage')");
    for (int n = 1; n <= 22; ++n)
        if (n < 3 || n > 6)
            appli->execute(
                QStringLiteral("UPDATE TPAR SET TPAR_AFFUSER%1_LNG = 0, TPAR_AFFUSER%1_DEC = 0").arg(n));
    DefinitionsChampsLibres d = lire(true);
    EXPECT_TRUE(d.panneau);
    EXPECT_EQ(d.libX.at(0), "Attelage");
    // An absent table and a table without key: one message each, no check.
    ASSERT_EQ(erreurs.size(), 2) << erreurs.join('\n').toStdString();
    EXPECT_TRUE(erreurs.at(0).startsWith("Proc. FAFF/init_user : "));
    EXPECT_FALSE(d.champs.at(4).reference);
    EXPECT_FALSE(d.champs.at(5).reference);
    ASSERT_TRUE(d.champs.at(2).reference);
    ASSERT_TRUE(d.champs.at(3).reference);
    EXPECT_TRUE(valeurAutorisee(*recherche, *d.champs.at(2).reference, "renault"));
    EXPECT_FALSE(valeurAutorisee(*recherche, *d.champs.at(2).reference, "3500"));
    EXPECT_FALSE(valeurAutorisee(*recherche, *d.champs.at(2).reference, "x' OR '1'='1"));
    // A numeric key compared as a number, its formatted text included.
    forms::setDecimalMarkSetting(',');
    EXPECT_TRUE(valeurAutorisee(*recherche, *d.champs.at(3).reference, "3500"));
    EXPECT_TRUE(valeurAutorisee(*recherche, *d.champs.at(3).reference, formatNombreChamp(12000, 0)));
    EXPECT_FALSE(valeurAutorisee(*recherche, *d.champs.at(3).reference, "RENAULT"));
    forms::setDecimalMarkSetting(QChar());
    // Without the look-up base no table is held and nothing is reported.
    erreurs.clear();
    d = lire(false);
    EXPECT_TRUE(erreurs.isEmpty());
    EXPECT_TRUE(d.champs.at(2).tab.isEmpty());
    EXPECT_FALSE(d.champs.at(2).reference);
}

TEST_F(Definitions, ANullLengthIsReportedAndStaysZero)
{
    appli->execute("INSERT INTO TPAR (TPAR_AFFUSER1_LIB) VALUES ('Code')");
    appli->execute("UPDATE TPAR SET TPAR_AFFUSER1_LNG = NULL");
    const DefinitionsChampsLibres d = lire(false);
    EXPECT_FALSE(erreurs.isEmpty());
    EXPECT_EQ(d.champs.at(0).lib, "Code");
    EXPECT_EQ(d.champs.at(0).lng, 0);
}

namespace {

// The definitions on each engine, read from the free fields' columns of the parameters' row.
class DefinitionsMoteurs : public BaseAppliMoteurs
{
protected:
    DefinitionsChampsLibres lire()
    {
        erreurs.clear();
        return lireDefinitionsChampsLibres(*d, nullptr, [this](const QString &e) { erreurs << e; });
    }
    QStringList erreurs;
};

} // namespace

// The labels, types and sizes as the row holds them; in an older folder lacking some of the
// columns, one message for each missing column read and the rest read all the same; without the
// table, one message and every field unused.
TEST_P(DefinitionsMoteurs, TheFieldsOfTheRowAndThoseOfAnOlderFolder)
{
    d->execute(
        "INSERT INTO TPAR (TPAR_AFFUSER1_LIB, TPAR_AFFUSER1_TYP, TPAR_AFFUSER1_LNG, TPAR_AFFUSER1_DEC, "
        "TPAR_AFFUSER3_LIB, TPAR_AFFUSER3_TYP, TPAR_AFFUSER3_LNG, TPAR_AFFUSER3_DEC, TPAR_AffUserX2_LIB, "
        "TPAR_TITRESOC) VALUES ('Code', 'C', 12, 0, 'Poids', 'N', 8, 2, 'Attelage', 'Carrosserie')");
    DefinitionsChampsLibres def = lire();
    EXPECT_TRUE(erreurs.isEmpty()) << erreurs.join('\n').toStdString();
    const auto champ = [&def](int n) {
        const DefinitionChamp &c = def.champs.at(n - 1);
        return QStringLiteral("%1/%2/%3/%4").arg(c.lib, c.typ).arg(c.lng).arg(c.dec);
    };
    EXPECT_EQ(champ(1), "Code/C/12/0");
    EXPECT_EQ(champ(2), "//0/0");
    EXPECT_EQ(champ(3), "Poids/N/8/2");
    EXPECT_EQ(def.libX.at(1), "Attelage");
    EXPECT_TRUE(def.panneau);

    d->execute("ALTER TABLE TPAR DROP COLUMN TPAR_AFFUSER3_DEC");
    d->execute("ALTER TABLE TPAR DROP COLUMN TPAR_AffUserX2_LIB");
    def = lire();
    ASSERT_EQ(erreurs.size(), 2) << erreurs.join('\n').toStdString();
    EXPECT_TRUE(erreurs.at(0).startsWith("Proc. FAFF/init_user : "));
    EXPECT_TRUE(erreurs.at(0).contains("TPAR_AFFUSER3_DEC", Qt::CaseInsensitive))
        << erreurs.at(0).toStdString();
    EXPECT_TRUE(erreurs.at(0).endsWith("(3265)")) << erreurs.at(0).toStdString();
    EXPECT_TRUE(erreurs.at(1).contains("TPAR_AffUserX2_LIB", Qt::CaseInsensitive));
    EXPECT_EQ(champ(1), "Code/C/12/0");
    EXPECT_EQ(champ(3), "Poids/N/8/0");
    EXPECT_TRUE(def.libX.at(1).isEmpty());

    d->execute("DROP TABLE TPAR");
    def = lire();
    EXPECT_EQ(erreurs.size(), 1);
    EXPECT_EQ(champ(1), "//0/0");
    EXPECT_FALSE(def.panneau);
}

INSTANTIATE_TEST_SUITE_P(Engines, DefinitionsMoteurs,
                         ::testing::Values(db::Engine::SQLite, db::Engine::PostgreSQL), nomMoteur);

// --- Certificate hand-off

namespace {

struct HandOff : Definitions {
    std::unique_ptr<db::Database> loc;
    void SetUp() override
    {
        Definitions::SetUp();
        loc = db::Database::create(dir.path(), "BDLOC.db");
        db::copyTable(*appli, "TMP_KESTRIN", *loc);
        appli->execute("INSERT INTO TCLI (TCLI_Code, TCLI_RS, TCLI_Adr1, TCLI_CODP, TCLI_Ville) VALUES "
                       "('C1', 'Transports Martin', '1 rue Haute', '69000', 'Lyon')");
        appli->execute("INSERT INTO TPAR (TPAR_TitreSoc, TPAR_Adr1, TPAR_ADR2, TPAR_CODP, TPAR_Ville) VALUES "
                       "('Carrosserie', 'ZI Nord', 'BP 3', '38000', 'Grenoble')");
        appli->execute(
            "INSERT INTO TAFF (TAFF_Numaff, TAFF_CodCli, TAFF_NatVeh, TAFF_Immatr, TAFF_ComplIdent, "
            "TAFF_QTE, TAFF_USER1, TAFF_USER22) VALUES ('A0001', 'C1', 'RENAULT', 'AB123CD', 'VF1', 1, "
            "'u1', 'u22')");
        appli->execute(
            "INSERT INTO TAFF (TAFF_Numaff, TAFF_CodCli, TAFF_NatVeh, TAFF_Immatr, TAFF_ComplIdent, "
            "TAFF_QTE) VALUES ('A0012', 'C1', 'IVECO', 'IM1', 'JOBVF', 3)");
        appli->execute("INSERT INTO TAFF (TAFF_Numaff, TAFF_CodCli, TAFF_QTE) VALUES ('A0099', 'GONE', 1)");
        const char *units[][3] = {
            {"1", "IM1", "UVF1"}, {"2", "AB-123-CD", "UVF2"}, {"3", "AB-123-CD", "UVF3"}};
        for (const auto &u : units)
            appli->execute(
                "INSERT INTO TAFF_DETAIL (TAFF_DETAIL_Numaff, TAFF_DETAIL_NumSeq, TAFF_DETAIL_Ident, "
                "TAFF_DETAIL_ComplIdent) VALUES ('A0012', ?, ?, ?)",
                {QString::fromLatin1(u[0]).toInt(), QString::fromLatin1(u[1]), QString::fromLatin1(u[2])});
    }
    void TearDown() override
    {
        loc.reset();
        Definitions::TearDown();
    }
    QStringList rows()
    {
        QStringList r;
        auto rs = loc->openRecordset("SELECT * FROM TMP_KESTRIN ORDER BY TAFF_Numaff");
        for (; !rs->eof(); rs->moveNext())
            r << QStringList{rs->value("TAFF_Numaff").toString(), rs->value("TCLI_RS").toString(),
                             rs->value("TAFF_Immatr").toString(), rs->value("TAFF_ComplIdent").toString(),
                             rs->value("TAFF_USER22").toString(), rs->value("TPAR_Societe").toString(),
                             rs->value("TPAR_Adresse").toString()}
                     .join('|');
        return r;
    }
};

} // namespace

TEST_F(HandOff, TheTableHoldsTheVehicleChosenForBothKindsOfJob)
{
    EXPECT_EQ(remplirTMP_KESTRIN(*loc, *appli, "A0001"), 1);
    EXPECT_EQ(rows(), QStringList{"A0001|Transports Martin|AB123CD|VF1|u22|Carrosserie|ZI Nord BP 3"});
    // Two units share the registration: two rows, the job's chassis, no company.
    EXPECT_EQ(remplirTMP_KESTRIN(*loc, *appli, "A0012", QString("AB-123-CD")), 2);
    EXPECT_EQ(rows(), (QStringList{"A0012-02|Transports Martin|AB-123-CD|JOBVF|||",
                                   "A0012-03|Transports Martin|AB-123-CD|JOBVF|||"}));
    // A job whose customer is gone leaves the table empty.
    EXPECT_EQ(remplirTMP_KESTRIN(*loc, *appli, "A0099"), 0);
    EXPECT_TRUE(rows().isEmpty());
}

TEST_F(HandOff, TheProgramIsTheCommandSettingStartedOnItsOwn)
{
    const QString marque = dir.path() + "/started";
    const QString script = dir.path() + "/kestrin-stub";
    QFile f(script);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("#!/bin/sh\necho \"$@\" > \"$1\"\n");
    f.close();
    f.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    core::setReglage(QString::fromLatin1(cleProgrammeKestrin), QStringList{script, marque});
    EXPECT_EQ(commandeKestrin(), (QStringList{script, marque}));
    lancerKestrin();
    for (int i = 0; i < 100 && !QFile::exists(marque); ++i)
        QThread::msleep(20);
    EXPECT_TRUE(QFile::exists(marque));
    // A missing program: error 53 naming the command.
    core::setReglage(QString::fromLatin1(cleProgrammeKestrin), QStringList{dir.path() + "/absent"});
    try {
        lancerKestrin();
        ADD_FAILURE() << "started";
    } catch (const core::AppError &e) {
        EXPECT_EQ(e.number(), 53);
        EXPECT_TRUE(e.description().contains(dir.path() + "/absent"));
    }
}
