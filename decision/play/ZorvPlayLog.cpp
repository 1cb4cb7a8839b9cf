// The world-model-log thread's loop and its one record per wake-up.
#include "decision/play/ZorvPlay.h"

#include <string>

#include "frame/ZorvClassPointers.h"
#include "frame/ZorvLogger.h"
#include "frame/ZorvMain.h"
#include "server/ZorvSensorInfo.h"
#include "world_model/ZorvInfo.h"
#include "world_model/ZorvWorldModel.h"
#include "world_model/ZorvWorldModelLog.h"

void CZorvPlay::LogWorldModel() {
  for (;;) {
    CZorvMain::m_hLWMEvent.WaitEvent(nullptr);
    if (!CZorvMain::m_bServerIsAlive) {
      return;
    }
    WriteWorldModelRecord();
  }
}

bool CZorvPlay::WriteWorldModelRecord() {
  CZorvClassPointers* p = m_pClassPointers;
  CZorvInfo* info = p->GetInfoPointer();
  FILE* file = p->GetLoggerPointer()->GetFileHandler(info->get_world_model_log_file_path());
  if (file == nullptr) {
    return false;
  }
  // Copies, each taken whole under its owner's lock: the receive thread goes on
  // writing the ring and the sensor records meanwhile.
  _WorldModel wm;
  p->GetWorldModelPointer()->copy_world_model(&wm);
  CZorvSensorInfo* sensor = p->GetSensorInfoPointer();
  const bool see_this_cycle = sensor->is_received_see_info_this_cycle();
  _SeeInfo see;
  if (see_this_cycle) {
    sensor->copy_see_info(&see);
  }
  const std::string text = CZorvWorldModelLog::make_record_text(wm, see_this_cycle ? &see : nullptr,
                                                                info->get_view_width_with_see_info());
  return CZorvWorldModelLog::write_record(file, text);
}
