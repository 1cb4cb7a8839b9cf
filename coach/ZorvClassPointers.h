// The coach's object registry: a get and a set operation per class of the coach.
#pragma once

// Lets the coach's objects reach one another through a single shared object instead of holding
// pointers to each other. CZorvMain creates the registry first, hands it to the constructor of
// each object and stores that object in its slot; later calls look their partners up through it at
// the time of use. The classes are only declared here, as pointers need no more, so a source that
// calls into one of them must include that class's own header. A slot is null until it is set, and
// the getters do not check this.
class CZorvBasicCommands;
class CZorvCommandsList;
class CZorvCyclesInfo;
class CZorvInfo;
class CZorvLogger;
class CZorvMessage;
class CZorvParameters;
class CZorvPlay;
class CZorvPlayMode;
class CZorvScanInfo;
class CZorvScoreInfo;
class CZorvSensorInfo;
class CZorvSocket;
class CZorvSocketCommands;
class CZorvStrategy;
class CZorvTime;
class CZorvUtility;
class CZorvWorldModel;

// The coach's registry: one slot per class of the coach program, 18 in all. It
// does not own the objects; CZorvMain creates, registers and deletes them. Slots
// are written on the main thread before any other thread starts and only read
// afterwards. Shared sources that include "frame/ZorvClassPointers.h" get this
// class when they are built for the coach (see coach/overlay).
class CZorvClassPointers {
 public:
  // The slots get their null from the member initialisers below, so the registry can be handed out
  // while it is still empty. A constructor that receives it should keep the pointer and leave
  // lookups for later.
  CZorvClassPointers() = default;
  // Deletes none of the registered objects. CZorvMain::ExitZorvCoach deletes them through the
  // getters first and the registry last.
  virtual ~CZorvClassPointers() = default;

  // Replaces the pointer and nothing else: an object already in the slot is not deleted, so
  // setting a slot twice leaves the first object to its creator.
  void SetBasicCommandsPointer(CZorvBasicCommands* basic_commands) { m_pBasicCommands = basic_commands; }
  // The getter is const only for the registry; the object it returns can be changed by the caller.
  CZorvBasicCommands* GetBasicCommandsPointer() const { return m_pBasicCommands; }

  void SetCommandsListPointer(CZorvCommandsList* commands_list) { m_pCommandsList = commands_list; }
  CZorvCommandsList* GetCommandsListPointer() const { return m_pCommandsList; }

  void SetCyclesInfoPointer(CZorvCyclesInfo* cycles_info) { m_pCyclesInfo = cycles_info; }
  CZorvCyclesInfo* GetCyclesInfoPointer() const { return m_pCyclesInfo; }

  void SetInfoPointer(CZorvInfo* info) { m_pInfo = info; }
  CZorvInfo* GetInfoPointer() const { return m_pInfo; }

  void SetLoggerPointer(CZorvLogger* logger) { m_pLogger = logger; }
  CZorvLogger* GetLoggerPointer() const { return m_pLogger; }

  void SetMessagePointer(CZorvMessage* message) { m_pMessage = message; }
  CZorvMessage* GetMessagePointer() const { return m_pMessage; }

  void SetParametersPointer(CZorvParameters* parameters) { m_pParameters = parameters; }
  CZorvParameters* GetParametersPointer() const { return m_pParameters; }

  void SetPlayPointer(CZorvPlay* play) { m_pPlay = play; }
  CZorvPlay* GetPlayPointer() const { return m_pPlay; }

  void SetPlayModePointer(CZorvPlayMode* play_mode) { m_pPlayMode = play_mode; }
  CZorvPlayMode* GetPlayModePointer() const { return m_pPlayMode; }

  void SetScanInfoPointer(CZorvScanInfo* scan_info) { m_pScanInfo = scan_info; }
  CZorvScanInfo* GetScanInfoPointer() const { return m_pScanInfo; }

  void SetScoreInfoPointer(CZorvScoreInfo* score_info) { m_pScoreInfo = score_info; }
  CZorvScoreInfo* GetScoreInfoPointer() const { return m_pScoreInfo; }

  void SetSensorInfoPointer(CZorvSensorInfo* sensor_info) { m_pSensorInfo = sensor_info; }
  CZorvSensorInfo* GetSensorInfoPointer() const { return m_pSensorInfo; }

  void SetSocketPointer(CZorvSocket* socket) { m_pSocket = socket; }
  CZorvSocket* GetSocketPointer() const { return m_pSocket; }

  void SetSocketCommandsPointer(CZorvSocketCommands* socket_commands) { m_pSocketCommands = socket_commands; }
  CZorvSocketCommands* GetSocketCommandsPointer() const { return m_pSocketCommands; }

  void SetStrategyPointer(CZorvStrategy* strategy) { m_pStrategy = strategy; }
  CZorvStrategy* GetStrategyPointer() const { return m_pStrategy; }

  void SetTimePointer(CZorvTime* time) { m_pTime = time; }
  CZorvTime* GetTimePointer() const { return m_pTime; }

  void SetUtilityPointer(CZorvUtility* utility) { m_pUtility = utility; }
  CZorvUtility* GetUtilityPointer() const { return m_pUtility; }

  void SetWorldModelPointer(CZorvWorldModel* world_model) { m_pWorldModel = world_model; }
  CZorvWorldModel* GetWorldModelPointer() const { return m_pWorldModel; }

 private:
  // A new slot needs its initialiser here, a forward declaration and a set and get pair above, and
  // a matching creation and deletion in CZorvMain.
  CZorvBasicCommands* m_pBasicCommands = nullptr;
  CZorvCommandsList* m_pCommandsList = nullptr;
  CZorvCyclesInfo* m_pCyclesInfo = nullptr;
  CZorvInfo* m_pInfo = nullptr;
  CZorvLogger* m_pLogger = nullptr;
  CZorvMessage* m_pMessage = nullptr;
  CZorvParameters* m_pParameters = nullptr;
  CZorvPlay* m_pPlay = nullptr;
  CZorvPlayMode* m_pPlayMode = nullptr;
  CZorvScanInfo* m_pScanInfo = nullptr;
  CZorvScoreInfo* m_pScoreInfo = nullptr;
  CZorvSensorInfo* m_pSensorInfo = nullptr;
  CZorvSocket* m_pSocket = nullptr;
  CZorvSocketCommands* m_pSocketCommands = nullptr;
  CZorvStrategy* m_pStrategy = nullptr;
  CZorvTime* m_pTime = nullptr;
  CZorvUtility* m_pUtility = nullptr;
  CZorvWorldModel* m_pWorldModel = nullptr;
};
