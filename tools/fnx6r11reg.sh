#!/bin/sh
# Writes data/arch/FNX6R11.reg, the programming architecture of the routed
# part FNX6R11 (part type 11, family 6), from the layout devBuildRoutedPart
# gives it.  Every wire of that part that is not a horizontal supply or clock
# stub wire needs a pass of its own (on part type 11 the vertical supply
# wires do too), and its tracks are too irregular for pass groups, so every
# wire is given its drain bit and its gate bit in the wires section.
#
#   hdrain (0): one drain bit per horizontal wire: the HSHORT wires of
#               channels 0 to 2 (slot k over vertical channel k + 1, tracks
#               0 to 5) at 18h + 6k + t, the HSCK wire of channel 0 at 54,
#               the HSHIFT wires of channel 1 (tracks 8 to 11, one per
#               vertical channel 1 and 2) at 55 + 2(t - 8) + (v - 1), and the
#               input pad's register output, which lies on no track, at 63;
#   hgate (1):  gate bit h for the horizontal wires of channel h;
#   vdrain (2): one drain bit per vertical wire: the port wires of vertical
#               channels 1 and 2 (row r, track p) at 66(v - 1) + 33r + p,
#               the column-clock wires (tracks 33, 34; segment s) at
#               132 + 4(v - 1) + 2(t - 33) + s, the VVCC and VGND wires of
#               channel v (segment s) at 140 + 4v + 2g + s, g 0 for VCC;
#   vgate (3):  gate bit v for the vertical wires of channel v;
#   test4 (4):  test bits, the register of the column short bit.
#
#   usage: tools/fnx6r11reg.sh > data/arch/FNX6R11.reg
set -eu

cat <<'HEAD'
# FNX6R11: programming architecture of the routed part (part type 11, family 6),
# written by tools/fnx6r11reg.sh; the register layout is described there.

msbits
  msbit "d" drain end
  msbit "g" gate end
  msbit "tb" test end
end

msbitgroups
  msbitgroup "d" msbit "d" end
  msbitgroup "g" msbit "g" end
  msbitgroup "tb" msbit "tb" end
end

msubshifts
  msubshift "all" end
end

mshifts
  mshift "mhd" 64 msbitgroup "d" end
  mshift "mhg" 3 msbitgroup "g" end
  mshift "mvd" 156 msbitgroup "d" end
  mshift "mvg" 4 msbitgroup "g" end
  mshift "mt" 4 msbitgroup "tb" end
end

subshifts
  subshift "ss0" msubshift "all" odd end
  subshift "ss1" msubshift "all" even end
  subshift "ss2" msubshift "all" odd end
  subshift "ss3" msubshift "all" even end
  subshift "ss4" msubshift "all" odd end
end

shifts
  shift "hdrain" vert id 0 chainid 0 mshift "mhd" subshift "ss0"
    chan 0 vert track 0 shiftin "IO1" shiftout "IO2" vpp vppa end
  shift "hgate" horz id 1 chainid 1 mshift "mhg" subshift "ss1"
    chan 0 horz track 0 shiftin "IO1" shiftout "IO2" vpp vppb end
  shift "vdrain" horz id 2 chainid 2 mshift "mvd" subshift "ss2"
    chan 0 horz track 0 shiftin "IO3" shiftout "IO4" vpp vppc end
  shift "vgate" vert id 3 chainid 3 mshift "mvg" subshift "ss3"
    chan 0 vert track 0 shiftin "IO3" shiftout "IO4" vpp vppd end
  shift "test4" vert id 4 chainid 4 mshift "mt" subshift "ss4"
    chan 1 vert track 0 shiftin "IO1" shiftout "IO2" vpp vppa end
end

wires
HEAD

# wire: drain register, drain bit, gate register, gate bit, wire reference
wire() {
    echo "  shift \"$1\" sbit $2 wire $5 end"
    echo "  shift \"$3\" sbit $4 wire $5 end"
}

for h in 0 1 2; do
    for k in 0 1 2; do
        for t in 0 1 2 3 4 5; do
            wire hdrain $((18 * h + 6 * k + t)) hgate "$h" "H.$h.$t.$((k + 1))"
        done
    done
done
wire hdrain 54 hgate 0 H.0.8.1
for t in 8 9 10 11; do
    for v in 1 2; do
        wire hdrain $((55 + 2 * (t - 8) + v - 1)) hgate 1 "H.1.$t.$v"
    done
done
wire hdrain 63 hgate 2 '"IN1"."IQ"'

# a vertical wire of segment s is named at horizontal channel 0 or 2
for v in 1 2; do
    for r in 0 1; do
        p=0
        while [ "$p" -lt 33 ]; do
            wire vdrain $((66 * (v - 1) + 33 * r + p)) vgate "$v" "V.$v.$p.$((2 * r))"
            p=$((p + 1))
        done
    done
done
for v in 1 2; do
    for t in 33 34; do
        for s in 0 1; do
            wire vdrain $((132 + 4 * (v - 1) + 2 * (t - 33) + s)) vgate "$v" "V.$v.$t.$((2 * s))"
        done
    done
done
for v in 0 1 2 3; do
    # the supply tracks follow the column clocks where a channel serves logic
    first=0
    if [ "$v" -eq 1 ] || [ "$v" -eq 2 ]; then first=35; fi
    for g in 0 1; do
        for s in 0 1; do
            wire vdrain $((140 + 4 * v + 2 * g + s)) vgate "$v" "V.$v.$((first + g)).$((2 * s))"
        done
    done
done
echo "end"
