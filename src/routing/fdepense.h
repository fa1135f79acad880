#pragma once

// The expenses of one custom job (Appel_NumAff, Appel_QteAff units): its stock exits, its
// supplier-order lines and its recorded hours, each beside the job's forecast and the quote's
// amount, and their grand total; frames of absent modules show "INACTIF". Modal; it writes
// nothing but the local work tables of its report.

#include "forms/form.h"
#include "routing/depenses.h"

#include <QString>

class QCheckBox;
class QGroupBox;
class QLabel;
class QPushButton;

namespace forms {
class PictureBox;
class SpreadGrid;
class TextBox;
} // namespace forms

namespace routing {

class FDEPENSE : public forms::Form
{
    Q_OBJECT

public:
    explicit FDEPENSE(QWidget *parent = nullptr);
    ~FDEPENSE() override;

    QGroupBox *FRM2_MAG, *FRM2_FOU, *FRM2_HEU;
    forms::SpreadGrid *DBG_MAG, *DBG_FOU, *DBG_MDO, *DBG_DETCMDE;
    forms::TextBox *CTX_TOTMAGF, *CTX_TOTMAGFPrev, *CTX_TOTMagDev, *CTX_TOTFOUF, *CTX_TOTFOUFprev, *CTX_TOTFouDev,
        *CTX_TotMDOF, *CTX_TotMDOH, *CTX_TotMDOFprev, *CTX_TotMDOHprev, *CTX_TOTMoDev, *CTX_TOTGEN;
    QLabel *CTL_TotMAG, *CTL_TotFOU, *CTL_TOTmdoF, *CTL_TOTmdoH, *CTL_MAG, *CTL_FOU, *CTL_MDO;
    QCheckBox *Chk_LignesAZero, *Chk_Detail_MO, *CHK_SEPARE;
    QPushButton *Cmd_Quitter, *Cmd_Images, *Cmd_CloseDetCmde, *Cmd_Imprimer[3];
    // The macro button of the work windows, in its box.
    QWidget *TLB_MACRO = nullptr;
    forms::PictureBox *Frm_DetCmde;
    forms::TextBox *CTX_NumCmde, *CTX_DatCmde, *CTX_INITOPER, *CTX_CodFourn, *CTX_RefFourn, *CTX_Qte, *CTX_PrixUnit,
        *CTX_DatLivrSouh;

    void Form_Load();
    void Form_Activate();
    void init_mag();
    void init_fou();
    void init_mdo();
    void DBG_FOU_DblClick();
    void Cmd_Images_Click();
    void Cmd_CloseDetCmde_Click();
    // Refills the report work tables with the lines on screen.
    void prepa_edition();
    // 0 preview, 1 default printer, 2 printer choice: one "IMPDEP" layout, or the three
    // separate ones with "Pages séparées".
    void Cmd_Imprimer_Click(int index);

    // The job's lines as last computed.
    const QList<LigneFou> &lignesFou() const { return m_fou; }

protected:
    void changeEvent(QEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QString m_numAff;
    double m_qteAff = 0;
    bool m_trouve = false, m_premiere = true, m_impression = false;
    double m_devMag = 0, m_devFou = 0, m_devMO = 0;
    QList<LigneMag> m_mag;
    QList<LigneFou> m_fou;
    QList<LigneMdo> m_mdo;
};

// Opens the window modal on the job shown by the custom-job window (its number and quantity).
void ouvrirFDEPENSE(const QString &numAff, double qteAff);

} // namespace routing
