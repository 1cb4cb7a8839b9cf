// The skills' construction; the skills themselves are in the ZorvSkills*.cpp themes.
#include "decision/skills/ZorvSkills.h"

CZorvSkills::CZorvSkills(CZorvClassPointers* pClassPointers) : m_pClassPointers(pClassPointers) {}

CZorvSkills::~CZorvSkills() = default;
