// The player's object registry: a get and a set operation per class of the player.
#pragma once

class CZorvBasicCommands;
class CZorvCalculatePositions;
class CZorvCache;
class CZorvClock;
class CZorvCommandsList;
class CZorvConditions;
class CZorvCyclesInfo;
class CZorvInfo;
class CZorvLogger;
class CZorvMessage;
class CZorvParameters;
class CZorvPlay;
class CZorvPlayMode;
class CZorvPositions;
class CZorvScanInfo;
class CZorvScoreInfo;
class CZorvSensorInfo;
class CZorvSignal;
class CZorvSkills;
class CZorvSocket;
class CZorvSocketCommands;
class CZorvStrategy;
class CZorvTime;
class CZorvUtility;
class CZorvWorldModel;

// The player's registry: one slot per class. It does not own the objects;
// CZorvMain creates, registers and deletes them. Slots are written on the main
// thread before any other thread starts and only read afterwards.
// A slot is never null: CZorvMain::CreateZorvPlayerClasses fills every slot before
// any object is used, and the tests build their registries with it too
// (tests/ZorvPlayerObjects_support.h). Product code relies on that and invents
// no fallback for a missing object. The exceptions are the readers that also
// run without a full registry: the strategy file reader (the coach's and the
// file tests' strategies have none) and the log-file names of the start-up
// check the registry and the Info slot they read, and go on without them.
class CZorvClassPointers {
 public:
  CZorvClassPointers() = default;
  virtual ~CZorvClassPointers() = default;

  void SetBasicCommandsPointer(CZorvBasicCommands* basic_commands) { m_pBasicCommands = basic_commands; }
  CZorvBasicCommands* GetBasicCommandsPointer() const { return m_pBasicCommands; }

  void SetCalculatePositionsPointer(CZorvCalculatePositions* calculate_positions) {
    m_pCalculatePositions = calculate_positions;
  }
  CZorvCalculatePositions* GetCalculatePositionsPointer() const { return m_pCalculatePositions; }

  void SetCachePointer(CZorvCache* cache) { m_pCache = cache; }
  CZorvCache* GetCachePointer() const { return m_pCache; }

  void SetClockPointer(CZorvClock* clock) { m_pClock = clock; }
  CZorvClock* GetClockPointer() const { return m_pClock; }

  void SetCommandsListPointer(CZorvCommandsList* commands_list) { m_pCommandsList = commands_list; }
  CZorvCommandsList* GetCommandsListPointer() const { return m_pCommandsList; }

  void SetConditionsPointer(CZorvConditions* conditions) { m_pConditions = conditions; }
  CZorvConditions* GetConditionsPointer() const { return m_pConditions; }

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

  void SetPositionsPointer(CZorvPositions* positions) { m_pPositions = positions; }
  CZorvPositions* GetPositionsPointer() const { return m_pPositions; }

  void SetScanInfoPointer(CZorvScanInfo* scan_info) { m_pScanInfo = scan_info; }
  CZorvScanInfo* GetScanInfoPointer() const { return m_pScanInfo; }

  void SetScoreInfoPointer(CZorvScoreInfo* score_info) { m_pScoreInfo = score_info; }
  CZorvScoreInfo* GetScoreInfoPointer() const { return m_pScoreInfo; }

  void SetSensorInfoPointer(CZorvSensorInfo* sensor_info) { m_pSensorInfo = sensor_info; }
  CZorvSensorInfo* GetSensorInfoPointer() const { return m_pSensorInfo; }

  void SetSignalPointer(CZorvSignal* signal) { m_pSignal = signal; }
  CZorvSignal* GetSignalPointer() const { return m_pSignal; }

  void SetSkillsPointer(CZorvSkills* skills) { m_pSkills = skills; }
  CZorvSkills* GetSkillsPointer() const { return m_pSkills; }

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
  CZorvBasicCommands* m_pBasicCommands = nullptr;
  CZorvCalculatePositions* m_pCalculatePositions = nullptr;
  CZorvCache* m_pCache = nullptr;
  CZorvClock* m_pClock = nullptr;
  CZorvCommandsList* m_pCommandsList = nullptr;
  CZorvConditions* m_pConditions = nullptr;
  CZorvCyclesInfo* m_pCyclesInfo = nullptr;
  CZorvInfo* m_pInfo = nullptr;
  CZorvLogger* m_pLogger = nullptr;
  CZorvMessage* m_pMessage = nullptr;
  CZorvParameters* m_pParameters = nullptr;
  CZorvPlay* m_pPlay = nullptr;
  CZorvPlayMode* m_pPlayMode = nullptr;
  CZorvPositions* m_pPositions = nullptr;
  CZorvScanInfo* m_pScanInfo = nullptr;
  CZorvScoreInfo* m_pScoreInfo = nullptr;
  CZorvSensorInfo* m_pSensorInfo = nullptr;
  CZorvSignal* m_pSignal = nullptr;
  CZorvSkills* m_pSkills = nullptr;
  CZorvSocket* m_pSocket = nullptr;
  CZorvSocketCommands* m_pSocketCommands = nullptr;
  CZorvStrategy* m_pStrategy = nullptr;
  CZorvTime* m_pTime = nullptr;
  CZorvUtility* m_pUtility = nullptr;
  CZorvWorldModel* m_pWorldModel = nullptr;
};
