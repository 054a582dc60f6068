#pragma once

#include "cardmodel/CCardInterface.h"
#include "cardmodel/CardTables.h"

// What sets one discrete input or output model apart from the others: its points, whether it
// has settings at all, the read-back inputs of some output cards and the constant answers of the
// catalogue (slot span, process-data sizes, DIP-switch label).
struct DiscreteCardModel {
    enum class Direction { Input, Output };

    Direction direction = Direction::Input;
    // Points of the card: 4, 8, 16 or 32. Gives the width of "invdat" and the bit rows of the
    // monitor; 32 points are shown as two rows of 16.
    int points = 16;
    // False for the cards without settings: their table is the group "common" alone.
    bool settable = true;
    // Output cards with inputs of their own: the points shown from register 11 (0: none).
    int readBackPoints = 0;

    int slotSpan = 1;
    int discreteOutputs = 0;
    int inputBits = 0;
    int outputBits = 0;
    const char* dipSwitchLabel = "SW4-8";
};

// Base of the discrete input and output cards. Their tables follow from the model record:
//   inputs:  "common" group with "tmout" and "smpltm";
//   outputs: "do" group with "invdat" (register 29, one bit per point), "tmout", "errprc", "dipsw";
//   cards without settings: the "common" group alone;
// the monitor shows register 10 (and 11 for 32 points or read-back inputs) as bit lamps.
class CDiscreteCard : public CCardInterface {
public:
    struct Tables {
        explicit Tables(const DiscreteCardModel& model);

        const DiscreteCardModel& model;
        CardTables::ParameterTable parameters;
        CardTables::MonitorTable monitorRows;
    };

    // The tables of one model, built once on first use.
    template <const DiscreteCardModel& Model> static const Tables& TablesOf() {
        static const Tables tables(Model);
        return tables;
    }

    CDiscreteCard(int typeCode, const Tables& tables);

    int GetSlotSpan() const override;
    int GetDiscreteOutputCount() const override;
    int GetInputBitCount() const override;
    int GetOutputBitCount() const override;
    QString GetDipSwitchLabel() const override;

    // Register of the output inversion mask "invdat".
    static constexpr int InvertAddress = 29;

private:
    const DiscreteCardModel& m_model;
};
