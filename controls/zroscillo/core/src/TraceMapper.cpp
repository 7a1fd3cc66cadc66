/*
 * Fixes the sample-to-pixel factors once per settings. A zero sample count, scale or height, or a
 * non-finite scale or time factor, gives zero factors. zeroPosition 5000 on height 400 puts the
 * zero line at 100.
 */
#include "zroscillo/TraceMapper.h"

namespace ctl::zroscillo {

TraceMapper::TraceMapper(const TraceSettings& settings)
    : m_s(settings),
      m_drawable(settings.samplesPerScreen != 0 && settings.scale != 0.0 && std::isfinite(settings.scale) &&
                 std::isfinite(settings.timeFactor) && settings.height > 0),
      m_zeroLine(truncated((10000.0 - settings.zeroPosition) * settings.height * 0.00005)),
      m_xPerRow(m_drawable ? static_cast<double>(settings.bitmapWidth) * settings.timeFactor / settings.samplesPerScreen
                           : 0.0),
      m_yPerUnit(m_drawable ? settings.height / (settings.scale * 20) : 0.0)
{
}

} // namespace ctl::zroscillo
