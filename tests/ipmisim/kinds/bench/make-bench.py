#!/usr/bin/env python3
"""Writes the BMC kind "bench" (scripts/bench-qemu.sh): 120 full threshold temperature
sensors (board.sdrs, their readings and thresholds in sim.emu) and a SEL of 1,000 entries
(sel.hex: temperature upper-critical events on those sensors, one a minute from
2026-03-30 10:00:00 UTC). Run by hand after a change; the build uses the committed files."""
import os

HERE = os.path.dirname(os.path.abspath(__file__))
SENSORS = 120
ENTRIES = 1000

sdrs = ["# The SDR repository of the BMC kind \"bench\" (written by make-bench.py): "
        f"{SENSORS} temperature sensors.\n"]
emu = ["# BMC kind \"bench\" (written by make-bench.py): the standard board with "
       f"{SENSORS} temperature sensors and a SEL of {ENTRIES} entries.\n",
       "mc_setbmc 0x20\n",
       "mc_add 0x20 0x20 no-device-sdrs 0x01 0x01 0x73 0xbf 0x0004d2 0x1234 persist_sdr\n",
       "bvsim_aux_fw_rev 0x20 0x05 0x00 0x02 0x01\n",
       "bvsim_fru 0x20 \"@FIXTURES@/board.fru\"\n",
       f"sel_enable 0x20 {ENTRIES + 24} 0x0a\n"]
for n in range(1, SENSORS + 1):
    sdrs.append(f"""
sdr type 1
  sensor_owner_id 0x20
  sensor_owner_lun 0
  channel_number 0
  sensor_number {n:#04x}
  entity_id processor
  entity_instance 1
  init_scanning true
  init_events true
  init_thresholds true
  init_sensor_type true
  default_event_gen_on true
  default_sensor_scan_on true
  sensor_auto_rearm true
  sensor_hysteresis fixed
  sensor_threshold_access readable
  sensor_event_msg_ctrl per_state
  sensor_type 0x01
  event_reading_type_code 1
  analog_data_format unsigned
  base_unit degrees_C
  linearization 0
  m 1
  b 0
  r_exp 0
  b_exp 0
  lc_thrsh_readable true
  lc_thresh 5
  uc_thrsh_readable true
  uc_thresh 95
  id_string "Temp {n:03d}"
endsdr
""")
    emu.append(f"sensor_add 0x20 0 {n:#04x} 0x01 0x01\n")
    emu.append(f"sensor_set_threshold 0x20 0 {n:#04x} readable 001001 0 95 0 0 5 0\n")
    emu.append(f"sensor_set_value 0x20 0 {n:#04x} {30 + n % 40} 0\n")
emu.append("mc_enable 0x20\n")
sel = ["# The SEL of the BMC kind \"bench\" (written by make-bench.py).\n"]
start = 1774864800  # 2026-03-30 10:00:00 UTC
for i in range(ENTRIES):
    rid = i + 1
    t = start + 60 * i
    sensor = 1 + i % SENSORS
    b = [rid & 0xFF, rid >> 8, 0x02, t & 0xFF, (t >> 8) & 0xFF, (t >> 16) & 0xFF, t >> 24,
         0x20, 0x00, 0x04, 0x01, sensor, 0x01, 0x59, 96, 95]
    sel.append(" ".join(f"{x:02X}" for x in b) + "\n")
for name, lines in (("board.sdrs", sdrs), ("sim.emu", emu), ("sel.hex", sel)):
    with open(os.path.join(HERE, name), "w", encoding="utf-8") as f:
        f.writelines(lines)
