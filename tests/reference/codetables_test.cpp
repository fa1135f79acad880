// The code arrays loaded from the code tables, the fixed lists and the combo helpers.
#include "appli.h"

#include "core/context.h"
#include "core/errors.h"
#include "forms/boundwidgets.h"
#include "forms/messages.h"
#include "forms/multicolumncombo.h"
#include "forms/recordcontrol.h"
#include "reference/codetables.h"

#include <QApplication>
#include <QComboBox>
#include <QTest>
#include <QVBoxLayout>

using core::ctx;
using namespace reference;

namespace {
QStringList itemsOf(const QComboBox &combo)
{
    QStringList items;
    for (int i = 0; i < combo.count(); ++i)
        items.append(combo.itemText(i));
    return items;
}

struct CodeTables : ::testing::Test {
    AppliFamily fam;
    void SetUp() override { forms::testing::reset(); }
    void TearDown() override { forms::testing::reset(); }
};
} // namespace

TEST_F(CodeTables, FilledTablesGiveArraysInKeyOrderWithASpareElement)
{
    fam.run("INSERT INTO TCAT (TCAT_CODE, TCAT_Libelle) VALUES ('AAA', NULL)");
    fam.run("INSERT INTO TTVA (TTVA_Code, TTVA_Taux) VALUES ('9', NULL)");
    init_tables();
    const core::Context &c = ctx();
    EXPECT_TRUE(forms::testing::shownMessages().isEmpty());
    EXPECT_EQ(c.Tab_TCAT_CODE, (QStringList{"AAA", "GAR", "REP", "TRA", ""}));
    EXPECT_EQ(c.Tab_TCAT_Libelle,
              (QStringList{"", "Garages", "Carrossiers réparateurs", "Transporteurs", ""})); // Null reads as ""
    EXPECT_EQ(c.Tab_TETAT_CODE, (QStringList{" ", "ATT", "F", "N", "P", "S", "V", ""}));
    EXPECT_EQ(c.Tab_TIMP_Code, (QStringList{"665000", "706000", "707000", "708500", "708800", ""}));
    EXPECT_EQ(c.Tab_TIMP_Detaille, (QVector<bool>{false, false, true, false, false, false}));
    EXPECT_EQ(c.Tab_TTVA_Code, (QStringList{"1", "2", "3", "9", "E", ""}));
    EXPECT_EQ(c.Tab_TTVA_Taux, (QVector<float>{20.0f, 5.5f, 10.0f, 0.0f, 0.0f, 0.0f}));
    EXPECT_EQ(c.Tab_TCDP_CODE, (QStringList{"30F", "45M", "45N", "CPT", ""}));
    EXPECT_EQ(c.Tab_TCAL_NOM, (QStringList{"Jean Dupuis", ""}));
    EXPECT_EQ(c.Tab_TTYP_LIBELLE.size(), 3);
    EXPECT_EQ(c.Tab_TFIA_Code, (QStringList{"A", "C", ""}));

    // The fixed lists: 13, 2 and 4 entries and the spare element.
    EXPECT_EQ(c.Tab_ModeRegl_Code.size(), 14);
    EXPECT_EQ(c.Tab_ModeRegl_Code.at(4), "TRT");
    EXPECT_EQ(c.Tab_ModeRegl_Lib.at(12), "Prélèvement");
    EXPECT_EQ(c.Tab_ModeFact_Code, (QStringList{"F", "R", ""}));
    EXPECT_EQ(c.Tab_NatureAff_Code, (QStringList{"N", "A", "G", "C", ""}));

    // A combo filled from a list has one item per entry; a job of nature "C" shows the fourth.
    QComboBox combo;
    init_combo(&combo, c.Tab_NatureAff_Lib);
    EXPECT_EQ(itemsOf(combo),
              (QStringList{"Normal", "Réglé par assurance", "Sous garantie (SAV)", "Cession interne"}));
    Select_Combo(&combo, "C", c.Tab_NatureAff_Code);
    EXPECT_EQ(combo.currentIndex(), 3);
}

TEST_F(CodeTables, EmptyTablesEachSayItAndGiveOneEmptyElement)
{
    for (const char *t : {"TETAT", "TCAT", "TCDP", "TFIA", "TIMP", "TTVA", "TTYP", "TCAL"})
        fam.run(QString("DELETE FROM %1").arg(t));
    init_tables();
    EXPECT_EQ(forms::testing::shownMessages(),
              (QStringList{"Table des états affaires vide.", "Table de catégories de client vide.",
                           "Table de conditions de paiement vide.", "Table des côtes de fiabilité vide.",
                           "Table des imputations vide.", "Table de code de TVA vide.",
                           "Table des types de travaux vide.", "Table des commerciaux vide."}));
    const core::Context &c = ctx();
    for (const QStringList *a :
         {&c.Tab_TETAT_CODE, &c.Tab_TCAT_CODE, &c.Tab_TCAT_Libelle, &c.Tab_TCDP_CODE, &c.Tab_TFIA_libelle,
          &c.Tab_TIMP_Code, &c.Tab_TTVA_Code, &c.Tab_TTYP_Code, &c.Tab_TCAL_NOM})
        EXPECT_EQ(*a, QStringList{QString()});
    EXPECT_EQ(c.Tab_TTVA_Taux, QVector<float>{0.0f});
    EXPECT_EQ(c.Tab_TIMP_Detaille, QVector<bool>{false});

    QComboBox combo;
    combo.addItems({"ancien"});
    init_combo(&combo, c.Tab_TCAT_Libelle);
    EXPECT_EQ(combo.count(), 0);
    Select_Combo(&combo, "GAR", c.Tab_TCAT_CODE);
    EXPECT_EQ(combo.currentIndex(), -1);
}

TEST_F(CodeTables, MissingTableGoesToTheCaller)
{
    fam.run("DROP TABLE TFIA");
    EXPECT_THROW(init_tfia(), db::DbError);
}

TEST_F(CodeTables, SelectComboMatchesExactCodesAndDeselectsOtherwise)
{
    init_tables();
    const QStringList &codes = ctx().Tab_ModeRegl_Code;
    QComboBox combo;
    init_combo(&combo, ctx().Tab_ModeRegl_Lib);
    const struct {
        const char *code;
        int index;
    } cases[] = {{"CHQ", 0}, {"PRE", 12}, {"chq", -1}, {"", -1}, {"XYZ", -1}, {"CHQ ", -1}};
    for (const auto &c : cases) {
        combo.setCurrentIndex(5); // the item a previous record selected
        Select_Combo(&combo, c.code, codes);
        EXPECT_EQ(combo.currentIndex(), c.index) << c.code;
    }
}

// A code's label or rate is the one at its own position; a code absent from its list (deleted
// from its table, empty, another letter case, or only the spare element) gives an empty label
// and a rate of 0, never the first entry's.
TEST_F(CodeTables, AnAbsentCodeHasNoLabelAndNoRate)
{
    const QStringList codes{"30J", "CPT", "60F", ""};
    const QStringList libelles{"30 jours", "Comptant", "60 jours fin de mois", ""};
    const QVector<float> taux{5.5f, 19.6f, 20.0f, 0.0f};
    const struct {
        const char *code, *libelle;
        double taux;
    } cases[] = {{"30J", "30 jours", 5.5}, {"60F", "60 jours fin de mois", 20.0}, {"CPT", "Comptant", 19.6},
                 {"45N", "", 0},         {"cpt", "", 0},                       {"", "", 0}};
    for (const auto &c : cases) {
        EXPECT_EQ(Libelle_Code(c.code, codes, libelles), QString::fromUtf8(c.libelle)) << c.code;
        EXPECT_EQ(Taux_Code(c.code, codes, taux), c.taux) << c.code;
    }
    // An array holding its spare element only, and a rate array shorter than its codes.
    EXPECT_EQ(Libelle_Code("", {""}, {"x"}), "");
    EXPECT_EQ(Taux_Code("60F", codes, {5.5f}), 0);
}

TEST_F(CodeTables, InitComboReportsAnArrayNeverFilled)
{
    QComboBox combo;
    init_combo(&combo, QStringList{});
    EXPECT_EQ(combo.count(), 0);
    const QStringList shown = fam.takeMessages();
    ASSERT_EQ(shown.size(), 1);
    EXPECT_TRUE(shown.first().startsWith("Proc. APPLI/init_combo : ")) << shown.first().toStdString();
}

// A record form's coded field: a hidden text box bound to TCLI_USER1 and the combo of categories.
TEST_F(CodeTables, ComboCodeSelectsAndWritesBackOnlyWhatTheUserChose)
{
    fam.run("UPDATE TCLI SET TCLI_USER1 = 'TRA' WHERE TCLI_Code = 'CARRO01'");
    fam.run("UPDATE TCLI SET TCLI_USER1 = 'OLD' WHERE TCLI_Code = 'TRANS02'"); // not in the table
    init_tables();
    QWidget form;
    auto *layout = new QVBoxLayout(&form);
    forms::RecordControl source;
    source.setDatabase(&fam.appli());
    source.setRecordSource("SELECT TCLI_Code, TCLI_USER1 FROM TCLI ORDER BY TCLI_Code");
    auto *code = new forms::TextBox(&form);
    code->setDataField("TCLI_USER1");
    code->setDataSource(&source);
    code->hide();
    auto *combo = new QComboBox(&form);
    auto *other = new QLineEdit(&form);
    layout->addWidget(combo);
    layout->addWidget(other);
    ComboCode helper(combo, code, &core::Context::Tab_TCAT_CODE, &core::Context::Tab_TCAT_Libelle);
    helper.fill();
    form.show();
    QApplication::setActiveWindow(&form);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&form));

    source.refresh();
    EXPECT_EQ(combo->currentText(), "Transporteurs");
    source.moveNext(); // a code the array lacks: nothing selected, nothing written
    EXPECT_EQ(combo->currentIndex(), -1);
    combo->setFocus();
    other->setFocus();
    EXPECT_EQ(code->text(), "OLD");
    EXPECT_FALSE(source.isDirty());

    // The user picks a category: written when the combo loses the focus, the record marked.
    combo->setFocus();
    combo->setCurrentIndex(0);
    Q_EMIT combo->activated(0);
    other->setFocus();
    EXPECT_EQ(code->text(), "GAR");
    EXPECT_TRUE(source.isDirty());
    ASSERT_TRUE(source.update());
    EXPECT_EQ(fam.appli().scalar("SELECT TCLI_USER1 FROM TCLI WHERE TCLI_Code = 'TRANS02'").toString(),
              "GAR");
}

namespace {
// The statistics combos of a record form, over TCLI's three statistics fields.
struct StatForm {
    QWidget form;
    forms::RecordControl *record, *stat2, *stat3;
    forms::MultiColumnCombo *c1, *c2, *c3;
    explicit StatForm(db::Database &d)
    {
        record = new forms::RecordControl(&form);
        stat2 = new forms::RecordControl(&form);
        stat2->setObjectName("DBD_Stat2");
        stat3 = new forms::RecordControl(&form);
        stat3->setObjectName("DBD_Stat3");
        for (forms::RecordControl *rc : {record, stat2, stat3})
            rc->setDatabase(&d);
        record->setRecordSource("SELECT TAFF_Numaff, TAFF_STYPTRAV FROM TAFF ORDER BY TAFF_Numaff");
        const auto combo = [this](const char *name) {
            auto *c = new forms::MultiColumnCombo(&form);
            c->setObjectName(name);
            c->setColumnCount(3);
            c->setEditable(true);
            return c;
        };
        c1 = combo("DBC_Stat1");
        c2 = combo("DBC_Stat2");
        c3 = combo("DBC_Stat3");
        auto rs = d.openRecordset("SELECT TSTAT1_CODE, TSTAT1_LIBELLE FROM TSTAT1 ORDER BY TSTAT1_CODE");
        c1->fill(*rs, {"TSTAT1_CODE", "TSTAT1_LIBELLE"});
        c2->setDataField("TAFF_STYPTRAV");
        c2->setDataSource(record);
        record->refresh();
    }
    // The level-2 list as the form leaves it after the combo (every code).
    void fillAll()
    {
        stat2->setRecordSource("SELECT * FROM TSTAT2");
        stat2->refresh();
        c2->fill(*stat2->recordset(), {"TSTAT2_CODE", "TSTAT2_LIBELLE", "TSTAT2_PERE"});
    }
    QStringList codes(forms::MultiColumnCombo *c) const
    {
        QStringList out;
        for (int r = 0; r < c->rowCount(); ++r)
            out.append(c->columnText(r, 0));
        out.sort();
        return out;
    }
    void choose(forms::MultiColumnCombo *c, const QString &code)
    {
        for (int r = 0; r < c->rowCount(); ++r)
            if (c->columnText(r, 0) == code)
                c->setListIndex(r);
    }
};
} // namespace

TEST_F(CodeTables, StatisticsCascadeListsAllowedCodesAndLeavesTheRecordUnmarked)
{
    fam.run("INSERT INTO TSTAT2 (TSTAT2_CODE, TSTAT2_LIBELLE, TSTAT2_PERE) VALUES ('POR', 'Porteur', 'EQU')");
    StatForm f(fam.appli());
    f.fillAll();
    EXPECT_EQ(f.codes(f.c2), (QStringList{"DIV", "FRI", "POR"}));

    // A level-1 code chosen: entering the combo lists its codes and the "*" ones, leaving it all.
    f.choose(f.c1, "CAR");
    f.choose(f.c2, "FRI");
    f.c2->setDataChanged(false);
    refresh_stat2(&f.form, 1);
    EXPECT_EQ(f.codes(f.c2), (QStringList{"DIV", "FRI"}));
    EXPECT_EQ(f.c2->currentText(), "FRI");
    EXPECT_FALSE(f.c2->dataChanged());
    refresh_stat2(&f.form, 2);
    EXPECT_EQ(f.codes(f.c2), (QStringList{"DIV", "FRI", "POR"}));
    EXPECT_EQ(f.c2->currentText(), "FRI");
    EXPECT_FALSE(f.c2->dataChanged());
    EXPECT_FALSE(f.record->isDirty());

    // Level 1 emptied: a "*" code stays, a code under a real parent is cleared.
    f.c1->setListIndex(-1);
    f.c1->setEditText("");
    f.choose(f.c2, "DIV");
    refresh_stat2(&f.form, 1);
    EXPECT_EQ(f.c2->currentText(), "DIV");
    f.fillAll();
    f.choose(f.c2, "FRI");
    f.c2->setDataChanged(false);
    refresh_stat2(&f.form, 1);
    EXPECT_EQ(f.c2->currentText(), "");
    EXPECT_FALSE(f.c2->dataChanged());

    // One level down, the same with DBC_Stat2 as the parent.
    f.fillAll();
    f.choose(f.c2, "DIV");
    refresh_stat3(&f.form, 1);
    EXPECT_EQ(f.codes(f.c3), QStringList{"NEUF"});
}

TEST_F(CodeTables, StatisticsCascadeNeedsItsControls)
{
    QWidget bare;
    EXPECT_THROW(refresh_stat2(&bare, 1), core::AppError);
}
