#!/usr/bin/perl
# Usage: fix-lv2-scale-points.pl path/to/dsp.ttl
#
# JUCE 7.0.5's LV2 client describes each choice and switch parameter with lv2:minimum/lv2:maximum in real
# units (0 … number of choices − 1) but writes its scale points with the 0..1 value (index / (count − 1)).
# The plug-in and its hosts exchange real units, so LV2 hosts label every choice but the first wrongly.
# This rewrites the k-th scale point of such a parameter as minimum + k·(maximum − minimum)/(count − 1).
# Parameters whose scale points already lie on that grid are left alone, so running it twice is harmless.
use strict;
use warnings;

my $path = shift or die "usage: $0 dsp.ttl\n";
open my $in, '<', $path or die "cannot read $path: $!\n";
my $ttl = do { local $/; <$in> };
close $in;

my $rewritten = 0;
sub fix_parameter
{
    my ($block) = @_;
    return $block unless $block =~ /lv2:minimum (\S+)/;
    my $minimum = $1;
    return $block unless $block =~ /lv2:maximum ([-0-9.e+]+)/;
    my $maximum = $1;
    my @values = ($block =~ /rdf:value (\S+) ;/g);
    my $count = scalar @values;
    return $block if $count < 2 || $maximum == $minimum;

    my $step = ($maximum - $minimum) / ($count - 1);
    my $onGrid = 1;
    for my $k (0 .. $count - 1)
    {
        $onGrid = 0 if abs ($values[$k] - ($minimum + $k * $step)) > 1e-4 * abs ($step);
    }
    return $block if $onGrid;

    my $k = 0;
    $block =~ s/rdf:value \S+ ;/sprintf ("rdf:value %.10g ;", $minimum + ($k++) * $step)/ge;
    ++$rewritten;
    return $block;
}

# A parameter's description runs from "a lv2:Parameter" to the full stop that ends the statement.
$ttl =~ s/(\ta lv2:Parameter ;.*?\]? \.\n)/fix_parameter ($1)/gse;

open my $out, '>', $path or die "cannot write $path: $!\n";
print $out $ttl;
close $out;
print "LV2 scale points: $rewritten parameters rewritten in $path\n";
