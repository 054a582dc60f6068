#pragma once

#include "cardmodel/CCardName.h"
#include "cardmodel/CMonitorUnit.h"
#include "cardmodel/MenuNode.h"
#include "cardmodel/MonitorRowDescriptor.h"
#include "cardmodel/ParameterDescriptor.h"
#include "cardmodel/RegisterImage.h"
#include "foundation/CResourceManager.h"

#include <QString>
#include <cstdint>
#include <span>

class CXmlReaderWriter;

class CADPCOMInterface;

// One card in one position of a node: its type code, model string, register image with the
// parameter values, and whether live values have been read. Models adapt decimals, units, limits,
// dependent values, monitor rows, versions and transfers through the virtual operations; the base
// class supplies setting values with validation, display texts, the configuration-file fragment
// and the monitor rows.
class CCardInterface : public CResourceManager {
public:
    CCardInterface(int typeCode, std::span<const ParameterDescriptor> parameters,
                   std::span<const MonitorRowDescriptor> monitorRows);
    ~CCardInterface() override;
    CCardInterface(const CCardInterface&) = delete;
    CCardInterface& operator=(const CCardInterface&) = delete;

    // --- model operations ------------------------------------------------------------------
    virtual QString GetUnitText(int index) const;
    virtual int GetDecimals(int index) const;
    // Raises the model's own limit messages ("rangeerr2", ...) before a value is stored.
    virtual void CheckValue(int index, std::int64_t value) const;
    // Recomputes parameters that depend on the changed one.
    virtual void OnValueChanged(int index);
    virtual bool IsRedundant() const;
    virtual bool IsLocked(int index) const;
    virtual int GetSlotSpan() const;
    virtual int GetSignedOutputCount() const;
    virtual int GetDiscreteOutputCount() const;
    virtual int GetUnsignedOutputCount() const;
    virtual int GetInputWordBits() const;
    virtual int GetOutputWordBits() const;
    virtual int GetInputBitCount() const;
    virtual int GetOutputBitCount() const;
    virtual void SetReportText(const QString& text);
    virtual QString GetReportText() const;
    virtual bool ShowsReport() const;
    virtual QString FormatValue(int index, std::int64_t value) const;
    virtual int GetListValue(int index, int item) const;
    // True when the grid shows this menu instead of the drop-down list of the row.
    virtual bool GetPopupMenu(int index, MenuNode& menu) const;
    virtual int GetMonitorRowCount() const;
    virtual void GetMonitorRow(int row, CMonitorUnit& unit) const;
    virtual int GetMonitorDecimals(int row, int column) const;
    virtual bool IsMonitorSigned(int row, int column) const;
    virtual QString GetMonitorUnitText(int row, int column) const;
    virtual QString GetDipSwitchLabel() const;
    // True asks to abort a download because the firmware cannot take a parameter in use.
    virtual bool ConfirmUnsupported(const QString& slotCaption, int firmwareVersion);
    virtual bool IsInFileVersion(int index, const QString& fileVersion) const;
    virtual void Upload(int slot, CADPCOMInterface& link);
    virtual void Download(int slot, CADPCOMInterface& link, bool changedOnly);
    virtual bool IsWritable(int index, int firmwareVersion) const;
    virtual void ReadStatus(int slot, CADPCOMInterface& link);

    // --- common operations -----------------------------------------------------------------
    int GetTypeCode() const { return m_typeCode; }
    const QString& GetModelName() const { return m_modelName; }
    void SetModelName(const QString& model);
    const CCardName& GetCardName() const { return m_cardName; }
    const QString& GetVersionText() const { return m_versionText; }
    void SetVersionText(const QString& text) { m_versionText = text; }
    bool IsStatusValid() const { return m_statusValid; }
    void SetStatusValid(bool valid) { m_statusValid = valid; }

    int GetDescriptorCount() const { return static_cast<int>(m_parameters.size()); }
    const ParameterDescriptor& GetDescriptor(int index) const {
        return m_parameters[static_cast<size_t>(index)];
    }
    bool IsValidIndex(int index) const { return index >= 0 && index < GetDescriptorCount(); }
    std::span<const ParameterDescriptor> GetDescriptors() const { return m_parameters; }
    std::span<const MonitorRowDescriptor> GetMonitorTable() const { return m_monitorRows; }

    std::uint16_t GetRegister(int address) const { return m_image.Word(address); }
    std::uint32_t GetRegister32(int address) const;
    void SetRegister(int address, std::int64_t value) {
        m_image.SetWord(address, static_cast<std::uint16_t>(value));
    }
    void SetRegister32(int address, std::int64_t value);
    bool IsModified(int address) const { return m_image.IsModified(address); }
    void SetModified(int address, bool modified) { m_image.SetModified(address, modified); }

    std::uint32_t GetValue(int index) const;
    int FindDescriptor(int address) const;
    QString GetParameterName(int index) const;
    QString GetValueText(int index) const;
    QString GetValueTextWithUnit(int index) const;
    // Validated set from a number: CheckValue, CheckRange, store, OnValueChanged.
    void SetValue(int index, std::int64_t value);
    // Parse typed text, validate and set; "inperr", "inpierr", "iperr", "rangeerr" on failure.
    void SetValueText(int index, const QString& text);
    // Spin-control step: clamped to the row's limits, no hooks, no mark.
    void StepValue(int index, int delta);
    void CheckRange(int index, std::int64_t value) const;
    void CheckRangeOrSpecial(int index, std::int64_t value, std::int64_t special, std::int64_t minimum,
                             std::int64_t maximum) const;
    // Asks "unsupportpar"; true when the user does not answer Yes.
    bool ConfirmUnsupportedParameter(const QString& slotCaption, int index) const;

    void LoadXml(const CXmlReaderWriter& reader, const QString& slotPath, const QString& fileVersion);
    void SaveXml(CXmlReaderWriter& writer, const QString& slotPath) const;
    // Copies status, names, texts, all words and all marks from a card of the same model.
    void CopyFrom(const CCardInterface& other);

    // "a.b" at least "c.d", compared as major * 100 + minor.
    static bool VersionAtLeast(const QString& a, const QString& b);
    // Unit text of a unit code of the common table (codes 8 and 9 show the row's value in hex).
    QString CommonUnitText(int unitCode, int index) const;
    // A value in hexadecimal as unit codes 8 ("0x%08x") and 9 ("0x%04x") show it.
    static QString HexUnitText(int unitCode, std::uint32_t value);

    // Reads the firmware version of the card in the slot into the version text ("Ver.1.02").
    void ReadFirmwareVersion(int slot, CADPCOMInterface& link);

    // Closing write of a download: leaves setting mode.
    void LeaveSettingMode(int slot, CADPCOMInterface& link);

protected:
    // Models with state beyond the register image copy it here.
    virtual void CopyExtraFrom(const CCardInterface& other);
    // Stores a value by type, without checks and hooks; marks 16-bit words when mark is set.
    void StoreValue(int index, std::int64_t value, bool mark);
    // Reads count registers (at most 20) from firstRegister of a unit into the image from
    // imageAddress on.
    void ReadRegisters(CADPCOMInterface& link, int unit, int firstRegister, int count, int imageAddress);
    // Text of the model's section with that key.
    QString GetCardText(const QString& key) const;
    RegisterImage& Image() { return m_image; }
    const RegisterImage& Image() const { return m_image; }

private:
    std::int64_t ParseValueText(int index, const QString& text) const;
    // The value texts of a monitor row; numbers (when given) receives the numbers behind them.
    QString FormatMonitorColumns(int row, const MonitorRowDescriptor& descriptor,
                                 std::vector<MonitorNumber>* numbers = nullptr) const;

    int m_typeCode;
    RegisterImage m_image;
    std::span<const ParameterDescriptor> m_parameters;
    std::span<const MonitorRowDescriptor> m_monitorRows;
    bool m_statusValid = false;
    QString m_modelName;
    QString m_versionText;
    QString m_reportText;
    CCardName m_cardName;
};
