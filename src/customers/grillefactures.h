#pragma once

// The invoice list of the customer record: the rows of a record control over TFAC read a block
// at a time as they are shown, with the VAT total, the total including tax and what is left to
// pay computed as each row is read (what is left in red when it is not 0).

#include "forms/gridbase.h"

#include <QColor>

namespace forms {
class RecordControl;
}

namespace customers {

class ModeleFactures;

class GrilleFactures : public forms::GridBase
{
    Q_OBJECT

public:
    // The columns, counted from 1.
    enum Colonne {
        NumFact = 1,
        DatFact,
        NumAff,
        HTProd,
        TVAProd,
        Port,
        CodTVAPort,
        FraisFac,
        CodTVAFrais,
        TotalTVA,
        TTC,
        Regle,
        ResteDu,
        CodCli,
        NbColonnes = CodCli
    };

    explicit GrilleFactures(QWidget *parent = nullptr);
    ~GrilleFactures() override;

    void setDataSource(forms::RecordControl *source);
    // Reads the first rows of the record control's record set again (empty when it has none).
    void reload();
    // Empties the list.
    void clear();

    int maxRows() const override;
    int maxCols() const override;
    QString cellText(int row, int col) const override;
    forms::CellType columnCellType(int col) const override;
    // The value of a cell (the computed columns as numbers); the text colour of a cell.
    QVariant cellValue(int row, int col) const;
    QColor cellForeColor(int row, int col) const;
    // Reads the rest of the list.
    void fetchAll();

private:
    ModeleFactures *m_model;
};

} // namespace customers
