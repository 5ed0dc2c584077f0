// Every cockpit setter once, each with values that differ from the stand-in's starting ones, so
// that each changes the simulator. Main thread only.
#pragma once

#include "simlink/cockpit_setters.h"

inline void RunEverySetter() {
    SetCom1(12280, 11800);
    SetCom2(12150, 11910);
    SetNav1(10970, 11110);
    SetNav2(11470, 11390);
    SetAdf(415, 1);
    SetAdf(530, 2);
    SetSquawk(7700);
    SetObs(90, 1);
    SetObs(180, 2);
    SetApHeading(270);
    SetApMaster(1);
    SetApAlt(8500);
    SetApAltLock(0);
    SetApVs(-500);
    SetApHdgLock(0);
    SetApApproach(0);
    SetApRev(1);
    SetAltimeter(1013.25f);
}
