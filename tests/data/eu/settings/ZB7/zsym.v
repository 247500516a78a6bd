module zsym;
endmodule
