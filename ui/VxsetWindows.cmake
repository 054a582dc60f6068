# The windows of the configuration tool (library vxsetui) and its program VXSET.
add_library(vxsetui STATIC)
target_link_libraries(vxsetui PUBLIC vxui vxcore Qt6::Widgets)
target_sources(vxsetui PRIVATE
  CCardButton.cpp
  CCardButton.h
  CDefaultPortListSource.cpp
  CDefaultPortListSource.h
  CEditBits.cpp
  CEditBits.h
  CEditComboBox.cpp
  CEditComboBox.h
  CEditDO16.h
  CEditDO32.h
  CEditDO4.h
  CEditDO8.h
  CEditScanMap.cpp
  CEditScanMap.h
  CEditText.cpp
  CEditText.h
  CMessageBox.cpp
  CMessageBox.h
  CObserverDialog.cpp
  CObserverDialog.h
  CParameterItemDelegate.cpp
  CParameterItemDelegate.h
  CParameterListCtrl.cpp
  CParameterListCtrl.h
  CParEdit.cpp
  CParEdit.h
  CPortListSource.h
  CSlotList.cpp
  CSlotList.h
  CSpinControl.cpp
  CSpinControl.h
  CVXSETApp.cpp
  CVXSETApp.h
  SETDlg.cpp
  SETDlg.h
)

add_executable(VXSET main.cpp)
target_link_libraries(VXSET PRIVATE vxsetui)
set_target_properties(VXSET PROPERTIES RUNTIME_OUTPUT_DIRECTORY "${VX_VXSET_DIR}")
