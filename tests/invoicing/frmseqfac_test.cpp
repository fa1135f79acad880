// The sequence panel of the invoice window: its states for the record shown, and the clicks on
// its options.
#include "core/context.h"
#include "forms/messages.h"
#include "invoicing/frmseqfac.h"

#include <QLabel>
#include <QRadioButton>
#include <QTest>
#include <gtest/gtest.h>
#include <memory>

namespace {

using invoicing::FrmSeqFac;
using invoicing::ParametresNumFact;

const ParametresNumFact Trois{true, 50000, 80000};
const ParametresNumFact Deux{true, 50000, 0};
const ParametresNumFact Une{true, 0, 0};

class FrmSeqFacTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        core::setContext(std::make_unique<core::Context>());
        forms::testing::reset();
    }
    void TearDown() override
    {
        forms::testing::reset();
        core::setContext(nullptr);
    }
    // The option checked, 0 when none.
    static int coche(const FrmSeqFac &f)
    {
        for (int i = 0; i < 3; ++i)
            if (f.BXO_SeqFac(i)->isChecked())
                return i + 1;
        return 0;
    }
};

TEST_F(FrmSeqFacTest, LesEtatsDuPanneau)
{
    const struct {
        const char *cas;
        bool creation, modifiable;
        const char *numero;
        ParametresNumFact p;
        bool visible;
        int option;
        bool option3;
    } cas[] = {
        {"une seule sequence", true, true, "", Une, false, 0, false},
        {"creation", true, false, "", Trois, true, 1, true},
        {"creation sans troisieme sequence", true, false, "", Deux, true, 1, false},
        {"facture modifiable de la sequence 1", false, true, "202600012", Trois, true, 1, true},
        {"facture modifiable de la sequence 2", false, true, "202650012", Trois, true, 2, true},
        {"facture modifiable de la sequence 3", false, true, "202680000", Trois, true, 3, true},
        {"sans troisieme sequence, la 2 va au bout", false, true, "202690000", Deux, true, 2, false},
        {"facture en lecture seule", false, false, "202650012", Trois, false, 0, true},
    };
    QWidget fenetre;
    auto *f = new FrmSeqFac(&fenetre);
    fenetre.show();
    for (const auto &c : cas) {
        SCOPED_TRACE(c.cas);
        const invoicing::EtatSeqFac e = invoicing::Etat_SeqFac(c.creation, c.modifiable, c.numero, c.p);
        EXPECT_EQ(e.visible, c.visible);
        EXPECT_EQ(e.option, c.option);
        EXPECT_EQ(e.option3Visible, c.option3);
        // The panel applies it, the same frame going from one record to the next.
        f->Init_SeqFac(c.creation, c.modifiable, c.numero, c.p);
        EXPECT_EQ(!f->isHidden(), c.visible);
        if (c.visible) {
            EXPECT_EQ(coche(*f), c.option);
            EXPECT_EQ(!f->BXO_SeqFac(2)->isHidden(), c.option3);
            EXPECT_EQ(!f->CTL_SeqFac(2)->isHidden(), c.option3);
        }
        EXPECT_FALSE(f->Init_Seq);
        const invoicing::ChoixSequence choix = f->choix();
        EXPECT_EQ(choix.panneauVisible, c.visible);
        EXPECT_TRUE(forms::testing::shownMessages().isEmpty());
    }
}

// A click only chooses the sequence of an invoice being created; on an invoice that has its
// number it is refused and the invoice's sequence stays selected.
TEST_F(FrmSeqFacTest, LesClicsSurLesOptions)
{
    const char *const Refus =
        "Une facture enregistrée garde son numéro : sa séquence de numérotation ne peut pas être changée.";
    const struct {
        const char *cas;
        bool creation;
        const char *numero;
        int clic; // index of the option clicked
        int apres;
        const char *message;
    } cas[] = {
        {"creation: la sequence 2", true, "", 1, 2, nullptr},
        {"creation: la sequence 3", true, "", 2, 3, nullptr},
        {"creation: la sequence 1 de nouveau", true, "", 0, 1, nullptr},
        {"facture de la sequence 2: vers la 1", false, "202650012", 0, 2, Refus},
        {"facture de la sequence 1: vers la 3", false, "202600012", 2, 1, Refus},
        {"facture de la sequence 2: sa propre option", false, "202650012", 1, 2, nullptr},
    };
    for (const auto &c : cas) {
        SCOPED_TRACE(c.cas);
        forms::testing::reset();
        QWidget fenetre;
        auto *f = new FrmSeqFac(&fenetre);
        fenetre.show();
        f->Init_SeqFac(c.creation, true, c.numero, Trois);
        f->BXO_SeqFac(c.clic)->click();
        EXPECT_EQ(coche(*f), c.apres);
        EXPECT_EQ(f->choix().option, c.apres);
        EXPECT_EQ(forms::testing::shownMessages(),
                  c.message ? QStringList{QString::fromUtf8(c.message)} : QStringList{});
    }
}

TEST_F(FrmSeqFacTest, LeClicPendantLaMiseEnPlaceEstIgnore)
{
    EXPECT_EQ(invoicing::Clic_SeqFac(true, false), invoicing::ClicSeqFac::Ignore);
    EXPECT_EQ(invoicing::Clic_SeqFac(true, true), invoicing::ClicSeqFac::Ignore);
    EXPECT_EQ(invoicing::Clic_SeqFac(false, true), invoicing::ClicSeqFac::Choisi);
    EXPECT_EQ(invoicing::Clic_SeqFac(false, false), invoicing::ClicSeqFac::Refuse);
    FrmSeqFac f;
    f.Init_SeqFac(false, true, "202650012", Trois);
    f.Init_Seq = true;
    EXPECT_TRUE(f.BXO_SeqFac_Click(0));
    EXPECT_TRUE(forms::testing::shownMessages().isEmpty());
    EXPECT_EQ(f.choix().option, 2);
}

// The hand-over's sequence is shown and selected with no warning; hiding the panel with the
// other floating panels keeps the sequence the numbering reads.
TEST_F(FrmSeqFacTest, LaSequenceDeLaRepriseEtLeChangementDOnglet)
{
    QWidget fenetre;
    auto *f = new FrmSeqFac(&fenetre);
    fenetre.show();
    f->Init_SeqFac(true, true, "", Trois);
    f->Choisir_SeqFac(3);
    EXPECT_FALSE(f->isHidden());
    EXPECT_EQ(coche(*f), 3);
    f->hide();
    EXPECT_TRUE(f->choix().panneauVisible);
    EXPECT_EQ(f->choix().option, 3);
    // No option at all: the state the numbering refuses.
    f->Choisir_SeqFac(0);
    EXPECT_EQ(f->choix().option, 0);
    EXPECT_TRUE(f->choix().panneauVisible);
    // A read-only invoice: sequences ignored.
    f->Init_SeqFac(false, false, "202650001", Trois);
    EXPECT_FALSE(f->choix().panneauVisible);
    EXPECT_TRUE(forms::testing::shownMessages().isEmpty());
}

} // namespace
