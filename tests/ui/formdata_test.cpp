// Unsaved changes of a form, its record controls, data combos and grids.
#include "core/context.h"
#include "demodb.h"
#include "forms/boundwidgets.h"
#include "forms/datacombo.h"
#include "forms/multicolumncombo.h"
#include "forms/recordcontrol.h"
#include "forms/spreadgrid.h"
#include "ui/formdata.h"
#include "uitest.h"

#include <QRadioButton>
#include <QTabWidget>

using namespace ui;

class FormData : public UiTest
{
};

TEST_F(FormData, SaisieEnCoursLooksAtBoundChangesOnly)
{
    struct Case {
        const char *what;
        std::function<void(QWidget &)> make;
        bool expected;
    };
    const Case cases[] = {
        {"nothing", [](QWidget &) {}, false},
        {"unbound text box", [](QWidget &f) { (new forms::TextBox(&f))->setText(QStringLiteral("x")); },
         false},
        {"bound text box",
         [](QWidget &f) {
             auto *t = new forms::TextBox(&f);
             t->setDataField(QStringLiteral("F"));
             t->setText(QStringLiteral("x"));
         },
         true},
        {"bound box loaded, not changed",
         [](QWidget &f) {
             auto *t = new forms::TextBox(&f);
             t->setDataField(QStringLiteral("F"));
             t->load(QStringLiteral("v"), db::FieldType::Text);
         },
         false},
        {"grid change mark", [](QWidget &f) { (new forms::SpreadGrid(&f))->setChangeMade(true); }, true},
        {"list combo with a text",
         [](QWidget &f) {
             auto *l = new forms::MultiColumnCombo(&f);
             l->addRow({QStringLiteral("A")});
             l->setListIndex(0);
         },
         true},
        {"list combo emptied",
         [](QWidget &f) {
             auto *l = new forms::MultiColumnCombo(&f);
             l->addRow({QStringLiteral("A")});
             l->setListIndex(0);
             l->setListIndex(-1);
         },
         false},
        {"bound check box",
         [](QWidget &f) {
             auto *c = new forms::CheckBox(&f);
             c->setDataField(QStringLiteral("F"));
             c->click();
         },
         true},
        {"bound option group",
         [](QWidget &f) {
             auto *g = new forms::OptionGroup(&f);
             auto *b = new QRadioButton(g);
             g->addOption(b, 1);
             g->setDataField(QStringLiteral("F"));
             b->click();
         },
         true},
        {"bound combo box",
         [](QWidget &f) {
             auto *c = new forms::ComboBox(&f);
             c->addItems({QStringLiteral("A"), QStringLiteral("B")});
             c->setDataField(QStringLiteral("F"));
             c->setDataChanged(false);
             c->setCurrentIndex(1);
         },
         true},
        // What the user cannot see holds no input of theirs; a tab page behind another does.
        {"hidden bound text box",
         [](QWidget &f) {
             auto *t = new forms::TextBox(&f);
             t->setDataField(QStringLiteral("F"));
             t->setText(QStringLiteral("x"));
             t->hide();
         },
         false},
        {"bound text box of a hidden frame",
         [](QWidget &f) {
             auto *cadre = new QWidget(&f);
             auto *t = new forms::TextBox(cadre);
             t->setDataField(QStringLiteral("F"));
             t->setText(QStringLiteral("x"));
             cadre->hide();
         },
         false},
        {"hidden grid with its change mark",
         [](QWidget &f) {
             auto *g = new forms::SpreadGrid(&f);
             g->setChangeMade(true);
             g->hide();
         },
         false},
        {"hidden list combo with a text",
         [](QWidget &f) {
             auto *l = new forms::MultiColumnCombo(&f);
             l->addRow({QStringLiteral("A")});
             l->setListIndex(0);
             l->hide();
         },
         false},
        {"bound text box of a closed window of the form",
         [](QWidget &f) {
             auto *fenetre = new QWidget(&f, Qt::Window);
             auto *t = new forms::TextBox(fenetre);
             t->setDataField(QStringLiteral("F"));
             t->setText(QStringLiteral("x"));
             fenetre->show();
             fenetre->close();
         },
         false},
        {"bound text box of the tab page behind",
         [](QWidget &f) {
             auto *onglets = new QTabWidget(&f);
             auto *fiche = new QWidget;
             onglets->addTab(new QWidget, QStringLiteral("Liste"));
             onglets->addTab(fiche, QStringLiteral("Fiche"));
             auto *t = new forms::TextBox(fiche);
             t->setDataField(QStringLiteral("F"));
             t->setText(QStringLiteral("x"));
             onglets->setCurrentIndex(1);
             onglets->setCurrentIndex(0);
         },
         true},
    };
    for (const Case &c : cases) {
        QWidget form;
        c.make(form);
        EXPECT_EQ(Saisie_En_Cours(&form), c.expected) << c.what;
        // The same once the form is shown.
        form.show();
        EXPECT_EQ(Saisie_En_Cours(&form), c.expected) << c.what << ", shown";
    }
}

TEST_F(FormData, InitDataFormPointsTheControlsAtTheDatabase)
{
    auto demo = DemoDb::sqlite(2);
    const QString path = demo->db->folder() + demo->db->fileName();
    core::ctx().Db_Appli = std::move(demo->db);
    QWidget form;
    auto *records = new forms::RecordControl(&form);
    auto *categories = new forms::RecordControl(&form);
    records->setRecordSource(QStringLiteral("TDEMO"));
    categories->setRecordSource(QStringLiteral("TCAT"));
    Init_Data_Form(&form, path);
    EXPECT_EQ(records->database(), core::ctx().Db_Appli.get());
    EXPECT_EQ(categories->databaseName(), path);
    EXPECT_EQ(records->recordset(), nullptr); // not refreshed here
    records->refresh();
    EXPECT_TRUE(records->hasRecord());

    // Liberer_Combos lets the lists go.
    auto *combo = new forms::DataCombo(&form);
    combo->setListField(QStringLiteral("CAT_LIB"));
    combo->setRowSource(categories);
    categories->refresh();
    EXPECT_EQ(combo->count(), 3);
    Liberer_Combos(&form);
    EXPECT_EQ(combo->rowSource(), nullptr);
    EXPECT_EQ(combo->count(), 0);
    core::ctx().closeAllDatabases();
}

TEST_F(FormData, SepDecimalGrillesSetsTheNumberColumns)
{
    setMark(QLatin1Char(','));
    QWidget form;
    auto *grid = new forms::SpreadGrid(&form);
    grid->setMaxCols(3);
    grid->setMaxRows(1);
    grid->setColumnCellType(1, forms::CellType::Float);
    grid->setColumnCellType(2, forms::CellType::Number);
    grid->setColumnDecimalChar(1, QLatin1Char('.'));
    grid->setColumnDecimalChar(2, QLatin1Char('.'));
    grid->setColumnDecimalChar(3, QLatin1Char('.'));
    grid->setCellValue(1, 1, 2.5);
    Sep_Decimal_Grilles(&form);
    EXPECT_EQ(grid->columnDecimalChar(1), QLatin1Char(','));
    EXPECT_EQ(grid->columnDecimalChar(2), QLatin1Char(','));
    EXPECT_EQ(grid->columnDecimalChar(3), QLatin1Char('.')); // a text column is left alone
    EXPECT_EQ(grid->cellText(1, 1), QStringLiteral("2,50"));
}
