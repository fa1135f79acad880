// The personalisation window driven offscreen on a demo family: the rules of a free-field
// definition, the state of its boxes, the qualification date, the save as entered, the globals
// reloaded whenever the window closes, rights.
#include "appli.h"

#include "core/context.h"
#include "core/menuvskr.h"
#include "core/settings.h"
#include "db/tabledefs.h"
#include "forms/boundwidgets.h"
#include "forms/containers.h"
#include "forms/keys.h"
#include "forms/messages.h"
#include "reference/fpersvsk.h"
#include "schema/catalogue.h"
#include "testsupport.h"

#include <QApplication>
#include <QPushButton>
#include <QTest>

using core::ctx;
using reference::BoiteChamp;
using reference::DefinitionChamp;
using reference::FPERSVSK;

namespace {

struct Window {
    std::unique_ptr<AppliFamily> fam;
    std::unique_ptr<FPERSVSK> w;

    explicit Window(db::Engine engine = db::Engine::SQLite)
        : fam(std::make_unique<AppliFamily>(engine))
    {
        core::init_paramg();
        forms::testing::reset();
    }
    ~Window()
    {
        w.reset();
        forms::testing::reset();
    }
    void open()
    {
        w = std::make_unique<FPERSVSK>();
        w->Form_Load();
        w->show();
        QApplication::setActiveWindow(w.get());
        if (!QTest::qWaitForWindowActive(w.get()))
            ADD_FAILURE() << "the window did not come up";
    }
    // Types over the whole text of a box (its page shown first), then leaves it with Tab.
    void type(QLineEdit *box, const QString &text, bool leave = true)
    {
        for (int tab = 0; tab < w->SSTab1->count(); ++tab)
            if (w->SSTab1->widget(tab)->isAncestorOf(box))
                w->SSTab1->setCurrentIndex(tab);
        box->setFocus();
        box->selectAll();
        if (text.isEmpty())
            QTest::keyClick(box, Qt::Key_Delete);
        else
            QTest::keyClicks(box, text);
        if (leave)
            QTest::keyClick(box, Qt::Key_Tab);
        settle();
    }
    static void settle()
    {
        for (int i = 0; i < 3; ++i)
            QCoreApplication::processEvents();
    }
    QVariant value(const QString &sql) { return fam->appli().scalar(sql); }
    // The five boxes of free field index + 1 as "lib|typ|dec|lng|tab", with the enabled state
    // of the decimals and length boxes ("+" enabled, "-" disabled).
    QString row(int i)
    {
        return QStringList{w->CTX_USER_LIB(i)->text(), w->CTX_USER_TYP(i)->text(), w->CTX_USER_DEC(i)->text(),
                           w->CTX_USER_LNG(i)->text(), w->CTX_USER_TAB(i)->text()}
                   .join('|') +
               (w->CTX_USER_DEC(i)->isEnabled() ? " +" : " -") +
               (w->CTX_USER_LNG(i)->isEnabled() ? "+" : "-");
    }
};

// TAFF again with free fields of other sizes: field n holds 10 + 5 n characters (field 5: 35).
void taffAutresTailles(db::Database &d)
{
    db::TableDef def = *schema::find(schema::Base::Appli, "TAFF");
    for (db::ColumnDef &c : def.columns)
        for (int n = 1; n <= 22; ++n)
            if (c.name == QString("TAFF_USER%1").arg(n))
                c.size = 10 + 5 * n;
    d.tableDefs().dropTable("TAFF");
    d.tableDefs().createTable(def);
}

} // namespace

TEST(PersonalisationRules, FreeFieldDefinitionsAsTheBoxesAreLeft)
{
    enum Box { Lib, Typ, Lng, Dec };
    const struct {
        const char *what;
        Box left;
        DefinitionChamp before;
        DefinitionChamp after;
        bool beep;
        const char *states; // enabled type, decimals, length after the type rule: "+", "-", "=" kept
        BoiteChamp focus;
    } cases[] = {
        {"label, type left empty",
         Typ,
         {"Poids", "", "", "", ""},
         {"Poids", "C", "0", "40", ""},
         true,
         "=-+",
         BoiteChamp::Longueur},
        {"text keeps a length typed",
         Typ,
         {"Poids", "c", "3", "12", "T1"},
         {"Poids", "C", "0", "12", "T1"},
         false,
         "=-+",
         BoiteChamp::Longueur},
        {"text with a length of 0",
         Typ,
         {"Poids", "C", "0", "0", ""},
         {"Poids", "C", "0", "40", ""},
         false,
         "=-+",
         BoiteChamp::Longueur},
        {"text with no number",
         Typ,
         {"Poids", "C", "", "", ""},
         {"Poids", "C", "0", "40", ""},
         false,
         "=-+",
         BoiteChamp::Longueur},
        {"number in lower case",
         Typ,
         {"Poids", "n", "2", "8", ""},
         {"Poids", "N", "2", "15", ""},
         false,
         "=+-",
         BoiteChamp::Decimales},
        {"date",
         Typ,
         {"Livré", "D", "3", "4", ""},
         {"Livré", "D", "0", "10", ""},
         false,
         "=--",
         BoiteChamp::Aucune},
        {"another letter",
         Typ,
         {"Poids", "x", "3", "4", ""},
         {"Poids", "X", "3", "4", ""},
         false,
         "===",
         BoiteChamp::Aucune},
        {"type without a label",
         Typ,
         {"", "n", "3", "4", "T1"},
         {"", "", "0", "0", "T1"},
         false,
         "+++",
         BoiteChamp::Aucune},
        {"label cleared",
         Lib,
         {"", "N", "2", "15", "T1"},
         {"", "", "0", "0", ""},
         false,
         "===",
         BoiteChamp::Aucune},
        {"label kept",
         Lib,
         {"Poids", "N", "2", "15", "T1"},
         {"Poids", "N", "2", "15", "T1"},
         false,
         "===",
         BoiteChamp::Aucune},
        {"length over the job field",
         Lng,
         {"Poids", "C", "0", "99", ""},
         {"Poids", "C", "0", "40", ""},
         false,
         "===",
         BoiteChamp::Aucune},
        {"length within it",
         Lng,
         {"Poids", "C", "0", "12", ""},
         {"Poids", "C", "0", "12", ""},
         false,
         "===",
         BoiteChamp::Aucune},
        {"length emptied",
         Lng,
         {"Poids", "C", "0", "", ""},
         {"Poids", "C", "0", "0", ""},
         false,
         "===",
         BoiteChamp::Aucune},
        {"decimals emptied",
         Dec,
         {"Poids", "N", "", "15", ""},
         {"Poids", "N", "0", "15", ""},
         false,
         "===",
         BoiteChamp::Aucune},
    };
    const auto state = [](const std::optional<bool> &b) { return b ? (*b ? '+' : '-') : '='; };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        DefinitionChamp d = c.before;
        reference::EffetType e;
        switch (c.left) {
        case Lib:
            reference::regleLibelle(d);
            break;
        case Typ:
            e = reference::regleType(d, 40);
            break;
        case Lng:
            reference::regleLongueur(d, 40);
            break;
        case Dec:
            reference::regleDecimales(d);
            break;
        }
        EXPECT_EQ(QStringList({d.lib, d.typ, d.dec, d.lng, d.tab}),
                  QStringList({c.after.lib, c.after.typ, c.after.dec, c.after.lng, c.after.tab}));
        EXPECT_EQ(e.bip, c.beep);
        const QString states =
            QString(QChar(state(e.typActif))) + QChar(state(e.decActif)) + QChar(state(e.lngActif));
        EXPECT_EQ(states, QString(c.states));
        EXPECT_EQ(e.focus, c.focus);
    }
}

TEST(PersonalisationRules, BoxesEnabledFromAStoredDefinition)
{
    const struct {
        const char *lib, *typ;
        bool dec, lng;
    } cases[] = {{"Poids", "C", false, true}, {"Poids", "N", true, false}, {"Poids", "D", false, false},
                 {"Poids", "X", true, true},  {"", "D", true, true},       {"Poids", "", true, true}};
    for (const auto &c : cases) {
        const reference::ActivationChamp a = reference::activationChamp(c.lib, c.typ);
        EXPECT_EQ(a.decActif, c.dec) << c.lib << " " << c.typ;
        EXPECT_EQ(a.lngActif, c.lng) << c.lib << " " << c.typ;
    }
}

namespace {
void sizesOfTheJobFields(db::Engine engine)
{
    AppliFamily fam(engine);
    EXPECT_EQ(reference::Taille_Champ_User(fam.appli(), 5), 50); // the catalogue's size
    taffAutresTailles(fam.appli());
    EXPECT_EQ(reference::Taille_Champ_User(fam.appli(), 5), 35);
    EXPECT_EQ(reference::Taille_Champ_User(fam.appli(), 22), 120);
    EXPECT_THROW(reference::Taille_Champ_User(fam.appli(), 23), std::exception);
}
} // namespace

TEST(Personalisation, SizeOfAJobFreeFieldIsReadFromTheTable)
{
    sizesOfTheJobFields(db::Engine::SQLite);
}

TEST(Personalisation, SizeOfAJobFreeFieldIsReadFromTheTableOnPostgreSQL)
{
    REQUIRE_PG();
    sizesOfTheJobFields(db::Engine::PostgreSQL);
}

TEST(Personalisation, LayoutAndTheBoxesAtActivation)
{
    Window t;
    t.fam->run(
        "UPDATE TPAR SET TPAR_AFFUSER3_LIB = 'Poids', TPAR_AFFUSER3_TYP = 'N', TPAR_AFFUSER4_LIB = NULL, "
        "TPAR_AFFUSER4_TYP = 'D'");
    t.open();
    FPERSVSK &w = *t.w;
    EXPECT_TRUE(w.windowTitle().startsWith("VOLSKAR: Personnalisation                 "));
    EXPECT_EQ(w.SSTab1->count(), 2);
    EXPECT_EQ(w.SSTab1->tabText(1), "Champs affaire sur mesure");
    EXPECT_EQ(w.CTX_PAR_TITRESOC->text(), "Carrosserie Volskar");
    EXPECT_EQ(w.CTX_USER_LIB(0)->maxLength(), 15);
    EXPECT_EQ(w.CTX_USER_TAB(21)->maxLength(), 10);
    EXPECT_EQ(w.CHK_USER_LIB(0)->text(), "Isotherme");
    EXPECT_EQ(w.CTX_USER_LIB(7)->property("Index").toInt(), 7);
    EXPECT_EQ(t.row(0), "Charge utile|N|0|15| +-");
    EXPECT_EQ(t.row(1), "Couleur caisse|C|0|30| -+");
    EXPECT_EQ(t.row(2), "Poids|N||| +-");
    EXPECT_EQ(t.row(3), "|D||| ++"); // no label: both boxes enabled
    EXPECT_TRUE(forms::testing::shownMessages().isEmpty());

    // The tab order: the first page, row by row, the check-box labels, customer labels 3 to 5.
    EXPECT_EQ(w.CTX_USER_TYP(0)->nextInFocusChain(), w.CTX_USER_DEC(0));
    EXPECT_EQ(w.CTX_USER_TAB(0)->nextInFocusChain(), w.CTX_USER_LIB(1));
    EXPECT_EQ(w.CTX_USER_TAB(21)->nextInFocusChain(), w.CHK_USER_LIB(0));
    EXPECT_EQ(w.CHK_USER_LIB(9)->nextInFocusChain(), w.CTX_PAR_CLIUSER(2));
    EXPECT_EQ(w.CTX_PAR_AFFSUSER(1)->nextInFocusChain(), w.CTX_USER_LIB(0));
}

TEST(Personalisation, AnEmptyVatTableIsReportedAtActivation)
{
    Window t;
    t.fam->run("DELETE FROM TTVA");
    const int beeps = forms::beepCount();
    t.open();
    EXPECT_EQ(forms::testing::shownMessages(), QStringList{"La table des taux de TVA est vide."});
    EXPECT_EQ(forms::beepCount(), beeps + 1);
}

TEST(Personalisation, EntryRulesOfAFreeFieldInTheWindow)
{
    Window t;
    taffAutresTailles(t.fam->appli());
    t.open();
    FPERSVSK &w = *t.w;
    const int beeps = forms::beepCount();
    // A label on the empty row 5, the type left empty: text of the job field's size.
    t.type(w.CTX_USER_LIB(4), "Carrossier");
    EXPECT_EQ(QApplication::focusWidget(), w.CTX_USER_TYP(4));
    QTest::keyClick(w.CTX_USER_TYP(4), Qt::Key_Tab);
    t.settle();
    EXPECT_EQ(forms::beepCount(), beeps + 1);
    EXPECT_EQ(t.row(4), "Carrossier|C|0|35| -+");
    EXPECT_EQ(QApplication::focusWidget(), w.CTX_USER_LNG(4));
    t.type(w.CTX_USER_LNG(4), "99");
    EXPECT_EQ(w.CTX_USER_LNG(4)->text(), "35");
    t.type(w.CTX_USER_LNG(4), "12");
    EXPECT_EQ(w.CTX_USER_LNG(4)->text(), "12");
    t.type(w.CTX_USER_LNG(4), "4a", false); // digits only
    EXPECT_EQ(w.CTX_USER_LNG(4)->text(), "4");

    t.type(w.CTX_USER_TYP(4), "n");
    EXPECT_EQ(t.row(4), "Carrossier|N|0|15| +-");
    EXPECT_EQ(QApplication::focusWidget(), w.CTX_USER_DEC(4));
    t.type(w.CTX_USER_DEC(4), "");
    EXPECT_EQ(w.CTX_USER_DEC(4)->text(), "0");
    t.type(w.CTX_USER_TYP(4), "D");
    EXPECT_EQ(t.row(4), "Carrossier|D|0|10| --");
    t.type(w.CTX_USER_TYP(4), "x");
    EXPECT_EQ(t.row(4), "Carrossier|X|0|10| --"); // nothing else changes
    t.type(w.CTX_USER_TAB(4), "TCAL");

    // Saved as entered, the odd letter included.
    forms::testing::reset();
    EXPECT_TRUE(w.Cmd_Update_Click());
    EXPECT_EQ(
        t.value("SELECT TPAR_AFFUSER5_LIB || '/' || TPAR_AFFUSER5_TYP || '/' || TPAR_AFFUSER5_TAB FROM TPAR")
            .toString(),
        "Carrossier/X/TCAL");
    EXPECT_EQ(t.value("SELECT TPAR_AFFUSER5_LNG FROM TPAR").toInt(), 10);

    // The label cleared: type and table emptied, decimals and length "0"; leaving the type box
    // then enables all three.
    t.type(w.CTX_USER_LIB(4), "");
    EXPECT_EQ(t.row(4), "||0|0| --");
    t.type(w.CTX_USER_TYP(4), "");
    EXPECT_EQ(t.row(4), "||0|0| ++");
    EXPECT_TRUE(w.CTX_USER_TYP(4)->isEnabled());
    // Cancel: the stored definition again, with its boxes' states.
    w.Cmd_Annul_Click();
    EXPECT_EQ(t.row(4), "Carrossier|X|0|10|TCAL ++");
    EXPECT_EQ(QApplication::focusWidget(), w.Cmd_Quitter);
    EXPECT_TRUE(forms::testing::shownMessages().isEmpty());
}

TEST(Personalisation, QualificationDate)
{
    Window t;
    t.open();
    FPERSVSK &w = *t.w;
    const struct {
        const char *typed, *shown;
        bool refused;
    } cases[] = {{"5-3-24", "05/03/2024", false},     {"17.11.2031", "17/11/2031", false},
                 {"2030-06-30", "30/06/2030", false}, {"12/13/2024", "12/13/2024", true},
                 {"31/02/2025", "31/02/2025", true},  {"", "", false}};
    for (const auto &c : cases) {
        forms::testing::reset();
        t.type(w.CTX_DatEchQual, c.typed);
        EXPECT_EQ(w.CTX_DatEchQual->text(), c.shown) << c.typed;
        EXPECT_EQ(forms::testing::shownMessages(), c.refused ? QStringList{"Date incorrecte"} : QStringList{})
            << c.typed;
        if (c.refused) {
            EXPECT_EQ(QApplication::focusWidget(), w.CTX_DatEchQual) << c.typed;
        }
    }
    t.type(w.CTX_DatEchQual, "5-3-24");
    EXPECT_TRUE(w.Cmd_Update_Click());
    EXPECT_EQ(t.fam->appli().openTable("TPAR")->toDate("TPAR_DatEchQual"), QDate(2024, 3, 5));
}

TEST(Personalisation, AFailedSaveWritesNothingAndSaysSo)
{
    Window t;
    t.open();
    FPERSVSK &w = *t.w;
    w.CTX_PAR_TITRESOC->setText("Ateliers Réunis");
    w.CTX_DatEchQual->setText("31/02/2025"); // not left: no check yet
    forms::testing::reset();
    EXPECT_FALSE(w.Cmd_Update_Click());
    const QStringList shown = forms::testing::shownMessages();
    ASSERT_EQ(shown.size(), 1);
    EXPECT_TRUE(shown[0].startsWith("Proc. FPERSO/cmd_update_click : ")) << shown[0].toStdString();
    EXPECT_EQ(t.value("SELECT TPAR_TITRESOC FROM TPAR").toString(), "Carrosserie Volskar");
    EXPECT_EQ(w.CTX_PAR_TITRESOC->text(), "Ateliers Réunis");
}

TEST(Personalisation, GlobalsReloadedWheneverTheWindowCloses)
{
    const struct {
        const char *how;
        std::function<void(FPERSVSK &)> close;
    } cases[] = {{"Quit", [](FPERSVSK &w) { w.Cmd_Quitter_Click(); }},
                 {"Escape", [](FPERSVSK &w) { QTest::keyClick(&w, Qt::Key_Escape); }},
                 {"the window's close", [](FPERSVSK &w) { w.close(); }}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.how);
        Window t;
        t.open();
        FPERSVSK &w = *t.w;
        t.type(w.CTX_PAR_TITRESOC, "Ateliers Reunis");
        t.type(w.CTX_PAR_CLIUSER(3), "Flotte");
        EXPECT_TRUE(w.Cmd_Update_Click());
        EXPECT_EQ(ctx().ParamG_TITRESOC, "Carrosserie Volskar"); // only when the window closes
        t.type(w.CTX_TPAR_ADR1, "2 place du Marche");            // not saved
        ctx().ParamG_ADR1 = "changé ailleurs";
        forms::testing::reset();
        c.close(w);
        EXPECT_FALSE(w.isVisible());
        EXPECT_TRUE(forms::testing::shownMessages().isEmpty()); // nothing asked
        EXPECT_EQ(ctx().ParamG_TITRESOC, "Ateliers Reunis");
        EXPECT_EQ(ctx().ParamG_CLIUSER4, "Flotte");
        EXPECT_EQ(ctx().ParamG_ADR1.toString(), "12 rue des Forges");
        EXPECT_EQ(t.value("SELECT TPAR_ADR1 FROM TPAR").toString(), "12 rue des Forges");
    }
}

TEST(Personalisation, ReadOnlyProfileWritesNothing)
{
    Window t;
    core::MENUVSKR band;
    band.menuItem("M_PERSO")->setProperty("Tag", "*RO*");
    ctx().Profil_Courant = "ADMIN";
    t.open();
    FPERSVSK &w = *t.w;
    EXPECT_TRUE(w.windowTitle().endsWith(" (Lecture seule)"));
    w.CTX_PAR_TITRESOC->setText("Ateliers Réunis");
    w.CTX_USER_LIB(5)->setText("Option");
    forms::testing::reset();
    EXPECT_FALSE(w.Cmd_Update_Click());
    EXPECT_EQ(forms::testing::shownMessages(), QStringList{"Accès en lecture seule : modification refusée."});
    w.Cmd_Quitter_Click();
    EXPECT_EQ(t.value("SELECT TPAR_TITRESOC FROM TPAR").toString(), "Carrosserie Volskar");
    EXPECT_TRUE(t.value("SELECT TPAR_AFFUSER6_LIB FROM TPAR").isNull());
    EXPECT_EQ(ctx().ParamG_TITRESOC, "Carrosserie Volskar");
}
