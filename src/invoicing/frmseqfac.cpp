#include "invoicing/frmseqfac.h"

#include "core/trad.h"
#include "forms/messages.h"
#include "forms/widgets.h"

#include <QGridLayout>
#include <QLabel>
#include <QRadioButton>

namespace invoicing {

EtatSeqFac Etat_SeqFac(bool creation, bool modifiable, const QString &numero, const ParametresNumFact &p)
{
    EtatSeqFac e;
    if (p.seqFac2 == 0)
        return e;
    if (creation) {
        e.visible = true;
        e.option = 1;
    } else if (modifiable) {
        e.visible = true;
        e.option = Sequence_Du_Numero(numero, p);
    }
    e.option3Visible = p.seqFac3 != 0;
    return e;
}

ClicSeqFac Clic_SeqFac(bool miseEnPlace, bool creation)
{
    if (miseEnPlace)
        return ClicSeqFac::Ignore;
    return creation ? ClicSeqFac::Choisi : ClicSeqFac::Refuse;
}

FrmSeqFac::FrmSeqFac(QWidget *parent)
    : QFrame(parent)
{
    setObjectName(QStringLiteral("Frm_SeqFac"));
    setFrameShape(QFrame::StyledPanel);
    auto *grille = new QGridLayout(this);
    auto *titre = forms::named<QLabel>(this, QStringLiteral("Lbl_SeqFac"));
    titre->setText(QStringLiteral("Numérotation"));
    grille->addWidget(titre, 0, 0, 1, 2);
    for (int i = 0; i < 3; ++i) {
        m_options[i] = forms::named<QRadioButton>(this, QStringLiteral("BXO_SeqFac"));
        m_options[i]->setProperty("Index", i);
        m_libelles[i] = forms::named<QLabel>(this, QStringLiteral("CTL_SeqFac"));
        m_libelles[i]->setProperty("Index", i);
        m_libelles[i]->setText(QString::number(i + 1));
        m_libelles[i]->setBuddy(m_options[i]);
        grille->addWidget(m_options[i], i + 1, 0);
        grille->addWidget(m_libelles[i], i + 1, 1);
        connect(m_options[i], &QRadioButton::clicked, this, [this, i] { BXO_SeqFac_Click(i); });
    }
    hide();
}

void FrmSeqFac::selectionner(int option)
{
    // No option at all needs the group's exclusivity lifted for a moment.
    for (QRadioButton *b : m_options)
        b->setAutoExclusive(false);
    for (int i = 0; i < 3; ++i)
        m_options[i]->setChecked(i + 1 == option);
    for (QRadioButton *b : m_options)
        b->setAutoExclusive(true);
}

void FrmSeqFac::Init_SeqFac(bool creation, bool modifiable, const QString &numero,
                            const ParametresNumFact &parametres)
{
    Init_Seq = true;
    m_creation = creation;
    const EtatSeqFac e = Etat_SeqFac(creation, modifiable, numero, parametres);
    m_optionFacture = e.option;
    m_sequences = e.visible;
    if (parametres.seqFac2 != 0) {
        setVisible(e.visible);
        if (e.visible)
            selectionner(e.option);
        m_options[2]->setVisible(e.option3Visible);
        m_libelles[2]->setVisible(e.option3Visible);
    } else {
        hide();
    }
    Init_Seq = false;
}

bool FrmSeqFac::BXO_SeqFac_Click(int index)
{
    if (index < 0 || index > 2)
        return false;
    switch (Clic_SeqFac(Init_Seq, m_creation)) {
    case ClicSeqFac::Ignore:
        return true;
    case ClicSeqFac::Choisi:
        m_options[index]->setChecked(true);
        return true;
    case ClicSeqFac::Refuse:
        break;
    }
    // The invoice's own sequence clicked again changes nothing.
    if (index + 1 == m_optionFacture)
        return true;
    Init_Seq = true;
    selectionner(m_optionFacture);
    Init_Seq = false;
    forms::messageBox(core::TRAD(QStringLiteral("Une facture enregistrée garde son numéro : sa séquence de "
                                                "numérotation ne peut pas être changée.")));
    return false;
}

void FrmSeqFac::Choisir_SeqFac(int option)
{
    Init_Seq = true;
    m_sequences = true;
    show();
    selectionner(option);
    Init_Seq = false;
}

ChoixSequence FrmSeqFac::choix() const
{
    ChoixSequence c;
    c.panneauVisible = m_sequences;
    for (int i = 0; i < 3; ++i)
        if (m_options[i]->isChecked())
            c.option = i + 1;
    return c;
}

} // namespace invoicing
