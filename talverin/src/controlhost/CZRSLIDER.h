// The slider control as the oscilloscope screen calls it. The 64-bit members take the addresses
// of the caller's 64-bit variables.
#pragma once

#include "controlhost/ControlWrapper.h"

namespace talverin {

// Typed face over a slider site. Getters and setters map to control properties; the other members
// are control methods whose LONG answer comes straight from the control.
class CZRSLIDER : public ControlWrapper {
public:
    using ControlWrapper::ControlWrapper;

    // Makes a new site holding a slider at rect under parent. If the slider cannot be made it
    // returns nullptr, and error receives the reason when given.
    static ControlSite* Create(QWidget* parent, const QRect& rect, int id, QString* error = nullptr);

    plat::LONG GetViewMode() const;
    short GetBorderStyle() const;
    void SetBorderStyle(short style) const;
    plat::LONG GetRangeBar() const;
    void SetRangeBar(plat::LONG value) const;
    void SetArrow(plat::LONG value) const;
    plat::LONG GetBackColor() const;
    void SetBackColor(plat::LONG colour) const;
    // cursorid is the id the later cursor members take. No range check is made on this side.
    plat::LONG AddCursor(plat::LONG cursorid, plat::LONG value, plat::LONG vmin, plat::LONG vmax,
                         plat::LONG color) const;
    plat::LONG GetValue(plat::LONG id) const;
    plat::LONG ShowCursor(plat::LONG id, plat::LONG showmode) const;
    plat::LONG SetValue(plat::LONG id, plat::LONG newvalue) const;
    plat::LONG LockPosition(plat::BOOL bLock) const;
    plat::LONG ShowRange(plat::BOOL Enabled, plat::LONG id1, plat::LONG id2) const;
    plat::LONG ChangeRange(plat::LONG id, plat::LONG lngMin, plat::LONG lngMax, plat::LONG lngValue) const;
    plat::LONG GetCursorSize() const;
    plat::LONG GetGraphPos(plat::LONG id) const;
    plat::LONG Enabled(plat::BOOL bEnablle) const;
    plat::LONG GetRangeValue(plat::LONG nID, plat::LONG* pMin, plat::LONG* pMax) const;
    // id is a short here but LONG in the other cursor members.
    plat::LONG SetGraphPos(short id, plat::LONG pos) const;
    // The pointers must stay valid until the call returns, since the addresses themselves are
    // sent.
    plat::LONG GetRangeValueI64(plat::LONG nID, std::int64_t* pI64Min, std::int64_t* pI64Max) const;
    plat::LONG GetValueI64(plat::LONG id, std::int64_t* pI64Value) const;
    plat::LONG ChangeRangeI64(plat::LONG id, std::int64_t* pI64Min, std::int64_t* pI64Max, std::int64_t* pI64Val) const;
    plat::LONG ChangeRange2I64(plat::LONG id, std::int64_t* pI64Min, std::int64_t* pI64Max, std::int64_t* pI64Val,
                               plat::LONG lngGraphPos) const;
};

} // namespace talverin
