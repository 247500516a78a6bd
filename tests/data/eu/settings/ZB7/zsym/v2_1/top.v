// Simulation model of the seven-port test block ZB7.
`timescale 1ns/1ps
module helper (a, q);
  input a;
  output q;
  assign q = ~a;
endmodule

module zb7_top (x, y, z, bus, q, en, clk);
  input x;
  output y;
  inout z;
  input [7:0] bus;
  output [3:0] q;
  input en, clk;
  wire t;
  assign y = x & bus[0];
  assign z = 1'bz;
endmodule
