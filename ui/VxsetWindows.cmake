# The windows of the configuration tool (library vxsetui) and its program VXSET.
add_library(vxsetui STATIC)
target_link_libraries(vxsetui PUBLIC vxui vxcore vxreport Qt6::Widgets Qt6::PrintSupport)
target_sources(vxsetui PRIVATE
  CCardButton.cpp
  CCardButton.h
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
  CMonitorDialog.cpp
  CMonitorDialog.h
  CMonitorItemDelegate.cpp
  CMonitorItemDelegate.h
  CMonitorListCtrl.cpp
  CMonitorListCtrl.h
  CObserverDialog.cpp
  CObserverDialog.h
  CPortComboBox.cpp
  CPortComboBox.h
  CParameterItemDelegate.cpp
  CParameterItemDelegate.h
  CParameterListCtrl.cpp
  CParameterListCtrl.h
  CParEdit.cpp
  CParEdit.h
  CPortListSource.h
  CProgressDialog.cpp
  CProgressDialog.h
  CSlotList.cpp
  CSlotList.h
  CSpinControl.cpp
  CSpinControl.h
  CSystemPortListSource.cpp
  CSystemPortListSource.h
  CTraceModel.cpp
  CTraceModel.h
  CTraceWindow.cpp
  CTraceWindow.h
  CUiQuestionPrompter.cpp
  CUiQuestionPrompter.h
  CVXSETApp.cpp
  CVXSETApp.h
  SETDlg.cpp
  SETDlgCompare.cpp
  CTraceOfferScope.cpp
  CTraceOfferScope.h
  SETDlgFile.cpp
  SETDlg.h
)

# The program icon in the sizes the desktop asks for.
set(vxset_icon_files "")
foreach(size 48 128 256)
  list(APPEND vxset_icon_files "${CMAKE_SOURCE_DIR}/resources/icons/vxset-${size}.png")
endforeach()
qt_add_resources(vxsetui vxset_icons PREFIX "/vxset/icons" BASE "${CMAKE_SOURCE_DIR}/resources/icons"
                 FILES ${vxset_icon_files})

add_executable(VXSET main.cpp)
target_link_libraries(VXSET PRIVATE vxsetui)
set_target_properties(VXSET PROPERTIES RUNTIME_OUTPUT_DIRECTORY "${VX_VXSET_DIR}")
# The program reads its language files beside itself.
add_dependencies(VXSET language_files)

# Pictures of the windows, made offscreen against the simulator's demo node (scripts/screenshots).
# A tool of the source tree, never installed.
add_executable(vxset-screenshots screenshots/vxset_screenshots.cpp)
target_link_libraries(vxset-screenshots PRIVATE vxsetui vxreport vxsim vxlauncher)
target_compile_definitions(vxset-screenshots PRIVATE VX_LANGUAGE_DIR="${VX_VXSET_DIR}"
                                                     VX_LAUNCHER_LANGUAGE_DIR="${CMAKE_SOURCE_DIR}/resources/TOOLDECK")
set_target_properties(vxset-screenshots PROPERTIES RUNTIME_OUTPUT_DIRECTORY "${CMAKE_BINARY_DIR}/tools")
add_dependencies(vxset-screenshots language_files)
