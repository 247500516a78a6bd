-- Simulation model of the seven-port test block ZB7.
library ieee;
use ieee.std_logic_1164.all;

entity helper is
  port (a : in std_logic; q : out std_logic);
end helper;

entity zb7_top is
  generic (WIDTH : integer := 8);
  port (
    x : in std_logic;
    y : out std_logic;
    z : inout std_logic;
    bus : in std_logic_vector(7 downto 0);
    q : out std_logic_vector(3 downto 0);
    en, clk : in std_logic
  );
end zb7_top;

architecture model of zb7_top is
begin
  y <= x and bus(0);
end model;
