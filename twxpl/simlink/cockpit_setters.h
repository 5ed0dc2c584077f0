// The plugin's only actions on the cockpit: dataref writes, and for back course, which X-Plane
// does not let plugins write, its button's command. Arguments are in the simulator's own units and
// go to it unchecked; only receiver numbers are tested. Main thread only: every setter calls the
// SDK.
#pragma once

void SetCom1(int active, int standby);
void SetCom2(int active, int standby);
void SetNav1(int active, int standby);
void SetNav2(int active, int standby);
void SetAdf(int frequency, int receiver);  // receiver 1 or 2; any other number writes nothing
void SetSquawk(int code);
void SetObs(int course, int receiver);  // receiver 1, else the second receiver
void SetApHeading(int heading);
void SetApMaster(int on);
void SetApAlt(int altitude_ft);
void SetApAltLock(int unused);
void SetApVs(int vertical_speed_fpm);
void SetApHdgLock(int unused);
void SetApApproach(int unused);
void SetApRev(int on);  // presses back course when its status is not already as asked
void SetAltimeter(float hectopascals);
