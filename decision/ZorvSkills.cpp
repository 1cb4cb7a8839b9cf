/*
 * Construction keeps the class pointers through which the skills reach other objects.
 */
#include "decision/ZorvSkills.h"

CZorvSkills::CZorvSkills(CZorvClassPointers* pClassPointers) : m_pClassPointers(pClassPointers) {}

CZorvSkills::~CZorvSkills() = default;
