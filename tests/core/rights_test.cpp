// Field rights on a business form, and the profile tables' own rules.
#include "familyfixture.h"

#include "core/context.h"
#include "core/errors.h"
#include "core/login.h"
#include "core/menuvskr.h"
#include "core/password.h"
#include "core/rights.h"
#include "db/database.h"
#include "db/dberror.h"
#include "db/recordset.h"
#include "forms/boundwidgets.h"
#include "forms/form.h"
#include "forms/messages.h"
#include "forms/recordcontrol.h"
#include "forms/spreadgrid.h"
#include "forms/widgets.h"
#include "schema/catalogue.h"

#include <QAction>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>
#include <functional>

using core::ctx;

namespace {

// A customer window with one control of every kind the rights know.
struct CustomerForm {
    forms::Form form;
    forms::RecordControl *source;
    forms::TextBox *nom, *code;
    QLabel *label, *label2;
    QComboBox *combo;
    forms::CheckBox *check;
    QRadioButton *option1, *option2;
    QPushButton *tagged, *untagged;
    QToolButton *picture;
    forms::SpreadGrid *grid, *plainGrid;

    CustomerForm()
    {
        form.setObjectName("FCLIVSK");
        form.setWindowTitle("Fiches clients");
        auto *layout = new QVBoxLayout(&form);
        source = new forms::RecordControl(&form);
        source->setObjectName("DBD_CLI");
        source->setDatabase(ctx().Db_Appli.get());
        source->setRecordsetType(db::RecordsetType::Table);
        source->setRecordSource("TCLI");
        // Two labels with the designation: only the first goes with the text box.
        label = new QLabel("NOM DU CLIENT", &form);
        label->setObjectName("Label_Nom");
        label2 = new QLabel("Nom du client", &form);
        label2->setObjectName("Label_Titre");
        nom = add<forms::TextBox>("CTX_CLI_Nom", "Nom du client");
        nom->setDataField("TCLI_RS");
        nom->setDataSource(source);
        code = add<forms::TextBox>("CTX_CLI_Code", "");
        code->setDataField("TCLI_Code");
        code->setDataSource(source);
        combo = add<QComboBox>("CBO_Cat", "Catégorie");
        check = add<forms::CheckBox>("CHK_Actif", "Actif");
        option1 = add<QRadioButton>("OPT_Mode", "Mode 1"); // a control array: two of one name
        option2 = add<QRadioButton>("OPT_Mode", "Mode 2");
        tagged = add<QPushButton>("CMD_Valider", "Valider");
        untagged = add<QPushButton>("CMD_Aide", "");
        picture = add<QToolButton>("FPB_Suivant", "Suivant");
        grid = add<forms::SpreadGrid>("SPR_Contacts", "Contacts");
        grid->setMaxCols(2);
        grid->setMaxRows(2);
        plainGrid = add<forms::SpreadGrid>("SPR_Notes", "");
        plainGrid->setMaxCols(1);
        plainGrid->setMaxRows(1);
        layout->insertWidget(0, label);
        layout->insertWidget(1, label2);
        QObject::connect(&form, &forms::Form::saveRequested, source, [this] { source->update(); });
        source->refresh();
    }
    template <typename T> T *add(const char *name, const char *tag)
    {
        auto *w = new T(&form);
        w->setObjectName(name);
        forms::setTag(w, QString::fromUtf8(tag));
        form.layout()->addWidget(w);
        return w;
    }
    qint16 apply(const QString &item = "M_SAICLI")
    {
        return core::Appliquer_Droits(ctx().Db_Appli.get(), &form, item);
    }
    bool untouched() const
    {
        return !nom->isReadOnly() && !code->isReadOnly() && combo->isEnabled() && check->isEnabled() &&
               option1->isEnabled() && tagged->isEnabled() && !grid->columnLocked(1) && !nom->isHidden() &&
               !label->isHidden();
    }
};

void fieldRight(const QString &control, const QVariant &access, const QString &profile = "ADMIN")
{
    ctx().Db_Appli->execute(
        "INSERT INTO TZCH (TZCH_PROFIL, TZCH_FRMNOM, TZCH_CHPNOM, TZCH_CHPTAG, TZCH_ACCES) "
        "VALUES (?, 'FCLIVSK', ?, ?, ?)",
        {profile, control, control, access});
}

struct Rights : ::testing::Test {
    Family fam;
    std::unique_ptr<core::MENUVSKR> band;
    void SetUp() override
    {
        ctx().Db_Appli = db::Database::open(fam.data(), "VOLSKAR.db");
        ctx().Profil_Courant = "ADMIN";
        band = std::make_unique<core::MENUVSKR>();
        forms::KeyboardRules::install();
    }
    void markReadOnly(const char *item, const QString &mark = "*RO*")
    {
        band->menuItem(item)->setProperty("Tag", mark);
    }
};

} // namespace

TEST_F(Rights, ProfileStarChangesNothing)
{
    ctx().Profil_Courant = "*";
    markReadOnly("M_SAICLI");
    fieldRight("CTX_CLI_Nom", 0);
    CustomerForm f;
    EXPECT_EQ(f.apply(), 2);
    EXPECT_EQ(f.form.windowTitle(), "Fiches clients");
    EXPECT_TRUE(f.untouched());
}

TEST_F(Rights, ReadOnlyItemMakesTheWholeFormReadOnly)
{
    markReadOnly("M_SAICLI");
    CustomerForm f;
    EXPECT_EQ(f.apply("m_saicli"), 1); // the item's name compares without case
    EXPECT_EQ(f.form.windowTitle(), "Fiches clients (Lecture seule)");
    EXPECT_TRUE(f.nom->isReadOnly());
    EXPECT_TRUE(f.code->isReadOnly());
    EXPECT_FALSE(f.combo->isEnabled());
    EXPECT_FALSE(f.check->isEnabled());
    EXPECT_FALSE(f.option1->isEnabled());
    EXPECT_FALSE(f.option2->isEnabled());
    EXPECT_FALSE(f.tagged->isEnabled());
    EXPECT_TRUE(f.untagged->isEnabled());
    EXPECT_TRUE(f.picture->isEnabled());
    EXPECT_TRUE(f.grid->columnLocked(1) && f.grid->columnLocked(2));
    EXPECT_FALSE(f.plainGrid->columnLocked(1));
    EXPECT_EQ(core::niveauForm(&f.form), 1);

    // Writes are refused by the record control itself, F10 included, and by the form's checks.
    f.form.show();
    f.nom->setText("Changé par le code");
    QTest::keyClick(f.nom, Qt::Key_F10);
    EXPECT_FALSE(f.source->addNew());
    EXPECT_FALSE(f.source->remove());
    EXPECT_FALSE(core::Ecriture_Autorisee(&f.form));
    EXPECT_EQ(fam.takeMessages(), QStringList(4, "Accès en lecture seule : modification refusée."));
    EXPECT_EQ(ctx().Db_Appli->scalar("SELECT TCLI_RS FROM TCLI WHERE TCLI_Code = 'CARRO01'").toString(),
              "Carrosserie Martin SARL");
    EXPECT_EQ(ctx().Db_Appli->scalar("SELECT COUNT(*) FROM TCLI").toInt(), 8);
}

TEST_F(Rights, ReadOnlyHoldsAtEveryWritePointWhateverWasMadeWhen)
{
    const auto name = [] {
        return ctx().Db_Appli->scalar("SELECT TCLI_RS FROM TCLI WHERE TCLI_Code = 'CARRO01'").toString();
    };
    const auto count = [] { return ctx().Db_Appli->scalar("SELECT COUNT(*) FROM TCLI").toInt(); };

    // Full rights first: a record set starts an edit by code, then the rights turn read-only.
    CustomerForm f;
    ASSERT_EQ(f.apply(""), 2);
    db::Recordset *early = f.source->recordset();
    ASSERT_TRUE(early);
    early->edit();
    early->setValue("TCLI_RS", "Écrit avant les droits");
    markReadOnly("M_SAICLI");
    ASSERT_EQ(f.apply(), 1);
    EXPECT_THROW(early->update(), db::DbError);
    early->cancelUpdate();

    // A record control made after the rights were applied, inside a panel of the form.
    auto *panel = new QWidget(&f.form);
    auto *later = new forms::RecordControl(panel);
    later->setDatabase(ctx().Db_Appli.get());
    later->setRecordSource("SELECT * FROM TCLI WHERE TCLI_Code = ?", {"CARRO01"});
    later->refresh();
    auto *field = new forms::TextBox(panel);
    field->setDataField("TCLI_RS");
    field->setDataSource(later);
    ASSERT_EQ(field->text(), "Carrosserie Martin SARL");
    fam.takeMessages();

    field->setText("Changé par le code");
    EXPECT_FALSE(later->update());
    EXPECT_FALSE(later->addNew());
    EXPECT_FALSE(later->remove());
    EXPECT_EQ(fam.takeMessages(), QStringList(3, "Accès en lecture seule : modification refusée."));
    // Leaving the record drops the change instead of writing it.
    later->moveFirst();
    EXPECT_EQ(field->text(), "Carrosserie Martin SARL");

    // Both record sets refuse every write asked of them directly.
    for (db::Recordset *rs : {early, later->recordset()}) {
        const std::function<void()> writes[] = {
            [rs] { rs->edit(); },
            [rs] { rs->addNew(); },
            [rs] { rs->remove(); },
        };
        for (const auto &write : writes) {
            try {
                write();
                ADD_FAILURE() << "a write went through a read-only form";
            } catch (const db::DbError &e) {
                EXPECT_EQ(e.number(), db::ErrReadOnly);
                EXPECT_EQ(e.description(), "Accès en lecture seule : modification refusée.");
            }
            EXPECT_EQ(rs->editMode(), db::EditMode::None);
        }
    }
    EXPECT_EQ(name(), "Carrosserie Martin SARL");
    EXPECT_EQ(count(), 8);

    // Full rights again: the same controls write.
    band->menuItem("M_SAICLI")->setProperty("Tag", QString());
    ASSERT_EQ(f.apply(), 2);
    field->setText("Martin Carrosserie");
    EXPECT_TRUE(later->update());
    EXPECT_EQ(name(), "Martin Carrosserie");
}

TEST_F(Rights, MarkComparedExactlyAndFullFormsWrite)
{
    markReadOnly("M_SAICLI", "*ro*");
    CustomerForm f;
    EXPECT_EQ(f.apply(), 2);
    EXPECT_TRUE(f.untouched());
    f.form.show();
    f.nom->setText("Martin Carrosserie");
    QTest::keyClick(f.nom, Qt::Key_F10);
    EXPECT_EQ(ctx().Db_Appli->scalar("SELECT TCLI_RS FROM TCLI WHERE TCLI_Code = 'CARRO01'").toString(),
              "Martin Carrosserie");
    EXPECT_TRUE(core::Ecriture_Autorisee(&f.form));
    EXPECT_TRUE(fam.takeMessages().isEmpty());

    // No item, or one the band lacks: the field rights alone.
    CustomerForm g;
    EXPECT_EQ(g.apply(""), 2);
    CustomerForm h;
    EXPECT_EQ(h.apply("M_NOWHERE"), 2);
}

TEST_F(Rights, FieldRights)
{
    // Names in TZCH compare without case; the highest value cannot lift the form level.
    fieldRight("ctx_cli_nom", 0);
    fieldRight("CTX_CLI_Code", 0); // no tag: stays visible
    fieldRight("CBO_Cat", 1);
    fieldRight("OPT_Mode", 1);
    fieldRight("CHK_Actif", 2);
    fieldRight("SPR_Notes", 1); // a grid without a tag: unchanged
    fieldRight("CMD_Aide", 1);  // a button without a tag: unchanged
    CustomerForm f;
    EXPECT_EQ(f.apply(), 2);
    EXPECT_EQ(f.form.windowTitle(), "Fiches clients");
    EXPECT_TRUE(f.nom->isHidden());
    EXPECT_TRUE(f.label->isHidden());
    EXPECT_FALSE(f.label2->isHidden());
    EXPECT_FALSE(f.code->isHidden());
    EXPECT_FALSE(f.combo->isEnabled());
    EXPECT_FALSE(f.option1->isEnabled());
    EXPECT_FALSE(f.option2->isEnabled());
    EXPECT_TRUE(f.check->isEnabled());
    EXPECT_FALSE(f.plainGrid->columnLocked(1));
    EXPECT_TRUE(f.untagged->isEnabled());
    EXPECT_FALSE(f.code->isReadOnly());
    EXPECT_TRUE(fam.takeMessages().isEmpty());

    // Another profile's rows do not count; a read-only item with a field right 0 still hides.
    ctx().Db_Appli->execute("DELETE FROM TZCH");
    fieldRight("CTX_CLI_Nom", 0, "COMPTA");
    fieldRight("CHK_Actif", 0);
    markReadOnly("M_SAICLI");
    CustomerForm g;
    EXPECT_EQ(g.apply(), 1);
    EXPECT_FALSE(g.nom->isHidden());
    EXPECT_TRUE(g.nom->isReadOnly());
    EXPECT_TRUE(g.check->isHidden());
}

TEST_F(Rights, UnreadableRightsLeaveTheFormReadOnly)
{
    fieldRight("CTX_CLI_Nom", QVariant()); // a Null access: said, the control keeps the form level
    CustomerForm f;
    EXPECT_EQ(f.apply(), 2);
    EXPECT_FALSE(f.nom->isHidden());
    EXPECT_FALSE(f.nom->isReadOnly());
    EXPECT_EQ(fam.takeMessages(), QStringList{"Type incompatible"});

    ctx().Db_Appli->execute("DROP TABLE TZCH");
    CustomerForm g;
    EXPECT_EQ(g.apply(), 1);
    EXPECT_TRUE(g.nom->isReadOnly());
    EXPECT_TRUE(g.form.windowTitle().endsWith(" (Lecture seule)"));
    const QStringList messages = fam.takeMessages();
    ASSERT_EQ(messages.size(), 1);
    EXPECT_TRUE(messages[0].startsWith("Procédure Appliquer_Droits : ")) << messages[0].toStdString();
}

TEST_F(Rights, HiddenItemsWindowIsReadOnly)
{
    band->menuItem("M_CLIENTS")->setVisible(false);
    CustomerForm f;
    EXPECT_EQ(f.apply(), 1);
    ASSERT_FALSE(core::formesChargees().isEmpty());
    EXPECT_EQ(core::formesChargees().last().form, &f.form);
    EXPECT_EQ(core::formesChargees().last().menuItem, "M_SAICLI");
}

TEST_F(Rights, ProfilesAreCreatedAndDeletedWhole)
{
    db::Database &d = *ctx().Db_Appli;
    EXPECT_THROW(core::Creer_Profil(d, "admin", *core::Code_Mdp("ABCD")), core::AppError);
    EXPECT_EQ(d.scalar("SELECT COUNT(*) FROM TZPR").toInt(), 1);
    core::Creer_Profil(d, "COMPTA", *core::Code_Mdp("ABCD"));
    fieldRight("CTX_CLI_Nom", 0, "COMPTA");
    EXPECT_EQ(core::nombreGestionnaires(d), 2);

    // The rows come back in the band's order whatever order the table holds them in.
    d.execute("DELETE FROM TZMN WHERE TZMN_PROFIL = 'COMPTA'");
    for (auto it = core::menuTree().crbegin(); it != core::menuTree().crend(); ++it)
        if (it->kind != core::MenuEntry::Separator)
            d.execute("INSERT INTO TZMN (TZMN_PROFIL, TZMN_NOM, TZMN_ACCES) VALUES ('COMPTA', ?, 2)",
                      {QString::fromUtf8(it->name)});
    d.execute("INSERT INTO TZMN (TZMN_PROFIL, TZMN_NOM, TZMN_ACCES) VALUES ('COMPTA', 'M_OLD', 2)");
    const QList<core::DroitMenu> rows = core::lireDroitsMenu(d, "compta");
    ASSERT_GE(rows.size(), 2);
    EXPECT_EQ(rows.first().nom, "M_CLIENTS");
    EXPECT_EQ(rows.last().nom, "M_OLD");

    // A failure on the way leaves every row of the profile in place.
    d.execute("ALTER TABLE TZCH RENAME TO TZCH_X");
    EXPECT_ANY_THROW(core::Supprimer_Profil(d, "COMPTA"));
    d.execute("ALTER TABLE TZCH_X RENAME TO TZCH");
    EXPECT_EQ(d.scalar("SELECT COUNT(*) FROM TZPR WHERE TZPR_PROFIL = 'COMPTA'").toInt(), 1);
    EXPECT_GT(d.scalar("SELECT COUNT(*) FROM TZMN WHERE TZMN_PROFIL = 'COMPTA'").toInt(), 0);

    core::Supprimer_Profil(d, "compta");
    for (const char *table : {"TZPR WHERE TZPR_PROFIL", "TZMN WHERE TZMN_PROFIL", "TZCH WHERE TZCH_PROFIL"})
        EXPECT_EQ(d.scalar(QString("SELECT COUNT(*) FROM %1 = 'COMPTA'").arg(table)).toInt(), 0) << table;

    // The last profile that may write in the rights editor stays.
    EXPECT_THROW(core::Supprimer_Profil(d, "ADMIN"), core::AppError);
    EXPECT_EQ(d.scalar("SELECT COUNT(*) FROM TZPR WHERE TZPR_PROFIL = 'ADMIN'").toInt(), 1);
}

TEST_F(Rights, EditorStatementsWithoutTheWindow)
{
    db::Database &d = *ctx().Db_Appli;
    const auto count = [&d](const QString &sql, const QVariantList &params = {}) {
        return d.scalar(sql, params).toInt();
    };
    const QString hostile = "O'BRIEN'; DELETE FROM TZPR; --";
    core::Creer_Profil(d, hostile, *core::Code_Mdp("ABCD"));

    // The record sources read exactly the profile (and form) they are given.
    const auto rows = [&d](const QString &source, const QVariantList &params) {
        auto rs = d.openRecordset(source, params, db::OpenMode::ReadOnly);
        int n = 0;
        for (; !rs->eof(); rs->moveNext())
            ++n;
        return n;
    };
    EXPECT_EQ(rows(core::sourceProfils(), {}), 2);
    EXPECT_EQ(rows(core::sourceMotsDePasse(), {hostile}), 1);
    EXPECT_EQ(rows(core::sourceDroitsMenu(), {hostile}),
              count("SELECT COUNT(*) FROM TZMN WHERE TZMN_PROFIL = 'ADMIN'"));

    // Passwords: added, changed by their stored form, refused once gone, never the last one.
    const QString first = d.scalar("SELECT TZPR_MDP FROM TZPR WHERE TZPR_PROFIL = ?", {hostile}).toString();
    core::Ecrire_Mot_De_Passe(d, hostile, "", "stocke-2", "second");
    core::Ecrire_Mot_De_Passe(d, hostile, "stocke-2", "stocke-3", "changé");
    EXPECT_EQ(count("SELECT COUNT(*) FROM TZPR WHERE TZPR_PROFIL = ? AND TZPR_MDP = 'stocke-3' AND "
                    "TZPR_NOTE = 'changé'",
                    {hostile}),
              1);
    EXPECT_THROW(core::Ecrire_Mot_De_Passe(d, hostile, "stocke-2", "stocke-4", ""), core::AppError);
    core::Supprimer_Mot_De_Passe(d, hostile, first);
    EXPECT_THROW(core::Supprimer_Mot_De_Passe(d, hostile, "stocke-3"), core::AppError);
    EXPECT_EQ(count("SELECT COUNT(*) FROM TZPR WHERE TZPR_PROFIL = ?", {hostile}), 1);
    EXPECT_EQ(count("SELECT COUNT(*) FROM TZPR"), 2);

    // Menu rights: a branch at once, missing rows added; M_SECUR stays with the last manager.
    core::Changer_Droits_Menu(d, hostile, {"M_SAICLI", "M_NEUF"}, 1);
    EXPECT_EQ(count("SELECT COUNT(*) FROM TZMN WHERE TZMN_PROFIL = ? AND TZMN_ACCES = 1", {hostile}), 2);
    core::Changer_Droits_Menu(d, hostile, {"M_SECUR"}, 0);
    EXPECT_FALSE(core::gereLesDroits(d, hostile));
    EXPECT_THROW(core::Changer_Droits_Menu(d, "admin", {"M_SAICLI", "m_secur"}, 1), core::AppError);
    EXPECT_EQ(count("SELECT COUNT(*) FROM TZMN WHERE TZMN_PROFIL = 'ADMIN' AND TZMN_ACCES < 2"), 0);
    core::Changer_Droits_Menu(d, "ADMIN", {"M_SECUR"}, 2); // full access is always allowed

    // Field rights: added read-only, changed, removed at full access; other forms untouched.
    core::Ajouter_Droit_Champ(d, hostile, "FCLIVSK", "CTX_CLI_Nom", "Nom du client");
    core::Ajouter_Droit_Champ(d, hostile, "FAFF", "CTX_CLI_Nom", "Nom du client");
    EXPECT_EQ(rows(core::sourceDroitsChamps(), {hostile, "FCLIVSK"}), 1);
    core::Changer_Droit_Champ(d, hostile, "FCLIVSK", "CTX_CLI_Nom", 0);
    EXPECT_EQ(
        count("SELECT TZCH_ACCES FROM TZCH WHERE TZCH_PROFIL = ? AND TZCH_FRMNOM = 'FCLIVSK'", {hostile}), 0);
    core::Changer_Droit_Champ(d, hostile, "FCLIVSK", "CTX_CLI_Nom", 2);
    EXPECT_EQ(rows(core::sourceDroitsChamps(), {hostile, "FCLIVSK"}), 0);
    EXPECT_EQ(rows(core::sourceDroitsChamps(), {hostile, "FAFF"}), 1);
}

TEST(RightsTables, InTheCatalogue)
{
    const db::TableDef *tzpr = schema::find(schema::Base::Appli, "TZPR");
    ASSERT_TRUE(tzpr);
    EXPECT_EQ(tzpr->primaryKey, (QStringList{"TZPR_PROFIL", "TZPR_MDP"}));
    // The stored form is text: room for the hash.
    ASSERT_TRUE(tzpr->column("TZPR_MDP"));
    EXPECT_EQ(tzpr->column("TZPR_MDP")->type, db::FieldType::Text);
    EXPECT_GE(tzpr->column("TZPR_MDP")->size, 128);
    ASSERT_TRUE(schema::find(schema::Base::Appli, "tzmn"));
    const db::TableDef *tzch = schema::find(schema::Base::Appli, "TZCH");
    ASSERT_TRUE(tzch);
    EXPECT_GE(tzch->column("TZCH_CHPTAG")->size, 30);
}

TEST(RightsTables, OnPostgreSQL)
{
    REQUIRE_PG();
    Family fam;
    const QString schemaName = testsupport::uniqueSchemaName("rights");
    {
        auto d = db::Database::create(testsupport::pgFolder(), schemaName);
        schema::createMissingTables(*d, schema::Base::Appli);
        core::Creer_Administrateur(*d, "ADMIN", *core::Code_Mdp("DEMO"));
        EXPECT_THROW(core::Creer_Administrateur(*d, "OTHER", *core::Code_Mdp("DEMO")), core::AppError);
        core::Creer_Profil(*d, "compta", *core::Code_Mdp("ABCD"));
        EXPECT_THROW(core::Creer_Profil(*d, "COMPTA", *core::Code_Mdp("ABCD")), core::AppError);
        EXPECT_TRUE(core::Profil_Existant(*d, "Compta"));
        EXPECT_EQ(core::nombreGestionnaires(*d), 2);
        d->execute("UPDATE TZMN SET TZMN_ACCES = 1 WHERE TZMN_PROFIL = 'compta' AND TZMN_NOM = 'M_SECUR'");
        EXPECT_EQ(core::nombreGestionnaires(*d), 1);
        EXPECT_FALSE(core::gereLesDroits(*d, "COMPTA"));
        EXPECT_THROW(core::Supprimer_Profil(*d, "admin"), core::AppError);
        const QList<core::DroitMenu> rows = core::lireDroitsMenu(*d, "COMPTA");
        ASSERT_FALSE(rows.isEmpty());
        EXPECT_EQ(rows.first().nom, "M_CLIENTS");

        // The login checks the typed password against the stored hashes of the server.
        ctx().Db_Appli = std::move(d);
        EXPECT_TRUE(core::Controle_Mdp(ctx().Db_Appli.get()));
        EXPECT_EQ(ctx().Profil_Courant, "ADMIN");
        core::Supprimer_Profil(*ctx().Db_Appli, "COMPTA");
        EXPECT_EQ(ctx().Db_Appli->scalar("SELECT COUNT(*) FROM TZMN WHERE TZMN_PROFIL = 'COMPTA'").toInt(),
                  0);
        ctx().Db_Appli.reset();
    }
    testsupport::dropSchema(schemaName);
}
